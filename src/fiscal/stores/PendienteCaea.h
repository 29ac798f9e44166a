#pragma once

#include "EstadoCaea.h"

#include <QDateTime>
#include <QString>

// What is still to report to ARCA under an advance code, for the pending list: a
// voucher issued under it, or a point of sale that issued nothing in its fortnight.
struct PendienteCaea
{
    // 0 for a point of sale without movement.
    qint64 idComprobante = 0;
    QString caea;
    int ptoVta = 0;
    // 0 and 0 for a point of sale without movement.
    int cbteTipo = 0;
    qint64 numero = 0;
    EstadoCaea estado = EstadoCaea::AInformar;
    // The end of the code's last day to report.
    QDateTime limite;
    // Seconds from now to `limite`; negative once past.
    qint64 segundosRestantes = 0;
    // "Factura B 00007-00000003", or "Punto de venta 7 sin movimiento".
    QString descripcion;
    // ARCA's code and the last message, when there was a failure or a refusal.
    QString codigo;
    QString mensaje;
};
