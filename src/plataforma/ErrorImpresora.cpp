#include "ErrorImpresora.h"

ErrorImpresora::ErrorImpresora(const QString &mensaje)
    : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje)
{}
