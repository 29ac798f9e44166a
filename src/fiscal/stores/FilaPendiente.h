#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One row of the pending vouchers list: an electronic voucher not authorized (or
// refused lately), or one issued under an advance code (CAEA) not reported yet, or a
// CAEA point of sale still to report without movement.
struct FilaPendiente
{
    // 0 for a CAEA point of sale without movement.
    qint64 idComprobante = 0;
    // Issued under an advance code (COMPROBANTES_CAEA), not waiting for a CAE.
    bool caea = false;
    int cbteTipo = 0;
    // "Factura", "Nota de Credito", "Recibo"; empty for a point of sale without movement.
    QString tipo;
    // "A" or "B".
    QString letra;
    int ptoVta = 0;
    qint64 numero = 0;
    QDate fecha;
    // The customer's name; the document of the request when the voucher row is gone.
    QString cliente;
    qint64 totalCentavos = 0;
    // The state as the operator reads it.
    QString estado;
    // Whether "Reintentar" can do something for it now.
    bool reintentable = false;
    // ARCA refused it: its voucher row is gone, to be issued again.
    bool rechazado = false;
    // ARCA's code and the last message (its text, or why it waits).
    QString codigo;
    QString mensaje;
    // CAEA only: the code, and the end of the last day to report it (FchTopeInf).
    QString codigoCaea;
    QDateTime limite;
    // Seconds from now to `limite`; negative once past.
    qint64 segundosRestantes = 0;
    // "Factura B 00007-00000003", or "Punto de venta 7 sin movimiento en la quincena ...".
    QString descripcion;
};
