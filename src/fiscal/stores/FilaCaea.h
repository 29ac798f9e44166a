#pragma once

#include "EstadoCaea.h"
#include "SolicitudComprobante.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// One voucher issued under an advance code, as stored.
struct FilaCaea
{
    qint64 idComprobante = 0;
    QString caea;
    int ptoVta = 0;
    int cbteTipo = 0;
    qint64 numero = 0;
    EstadoCaea estado = EstadoCaea::AInformar;
    // What is reported, with its number.
    SolicitudComprobante solicitud;
    QDateTime emitido;
    // The code's last day, printed as its expiry.
    QDate vigenciaHasta;
    QDate tope;
    QString observaciones;
    // ARCA's code of the last failure or refusal, and the last message for the operator.
    QString codigo;
    QString mensaje;
    int intentos = 0;
};
