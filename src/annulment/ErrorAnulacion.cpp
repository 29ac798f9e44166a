/*
 * Builds the errors of an annulment and joins the step's message with the database's reason when
 * there is one.
 */
#include "ErrorAnulacion.h"

ErrorAnulacion::ErrorAnulacion(const QString &mensaje, bool delContador, const QString &detalle)
    : std::runtime_error(mensaje.toStdString()), m_mensaje(mensaje), m_delContador(delContador),
      m_detalle(detalle)
{}

QString ErrorAnulacion::texto() const
{
    return m_detalle.isEmpty() ? m_mensaje : m_mensaje + QLatin1Char('\n') + m_detalle;
}

// The base class is initialised first, so it copies the message before the move empties ocupado.
NumeroRechazado::NumeroRechazado(NumeroOcupado ocupado)
    : ErrorAnulacion(ocupado.mensaje), m_ocupado(std::move(ocupado))
{}
