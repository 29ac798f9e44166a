#include "ErrorAnulacion.h"

ErrorAnulacion::ErrorAnulacion(const QString &mensaje, bool delContador)
    : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje), m_delContador(delContador)
{}
