#include "ErrorAnulacion.h"

ErrorAnulacion::ErrorAnulacion(const QString &mensaje, bool delContador)
    : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje), m_delContador(delContador)
{}

NumeroRechazado::NumeroRechazado(NumeroOcupado ocupado)
    : ErrorAnulacion(ocupado.mensaje), m_ocupado(std::move(ocupado))
{}
