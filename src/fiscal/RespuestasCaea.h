#pragma once

#include "RespuestasWsfe.h"

#include <QList>
#include <QString>

// What the authorization service answers to the advance-code (CAEA) operations, read
// into plain values.

// FECAEASolicitar and FECAEAConsultar: the code of a fortnight (orden 1: days 1 to
// 15, 2: 16 to the end) of a month (periodo yyyymm).
struct CaeaOtorgado
{
    // Empty when the service gave none (its errors say why).
    QString caea;
    int periodo = 0;
    int orden = 0;
    // yyyymmdd
    QString fchVigDesde;
    QString fchVigHasta;
    // The last day the vouchers issued under it may be reported.
    QString fchTopeInf;
    QString fchProceso;
    QList<MensajeServicio> observaciones;
    QList<MensajeServicio> errores;
    QList<MensajeServicio> eventos;

    bool otorgado() const { return !caea.isEmpty(); }
};

// FECAEARegInformativo for one voucher.
struct RespuestaInforme
{
    // "A" accepted, "R" refused; empty when the answer brought only errors.
    QString resultado;
    qint64 cbteDesde = 0;
    QString caea;
    QList<MensajeServicio> observaciones;
    QList<MensajeServicio> errores;
    QList<MensajeServicio> eventos;

    bool aceptado() const { return resultado == QLatin1String("A"); }
};

// FECAEASinMovimientoInformar: a point of sale that issued nothing under a code.
struct RespuestaSinMovimiento
{
    QString caea;
    int ptoVta = 0;
    QString fchProceso;
    QString resultado;
    QList<MensajeServicio> errores;
    QList<MensajeServicio> eventos;

    bool aceptado() const { return resultado == QLatin1String("A"); }
};

// FECAEASinMovimientoConsultar: the points of sale already reported without movement
// under a code; a list that is empty (or the service's "no data") means none.
struct SinMovimientoConsultado
{
    QList<int> puntosVenta;
    QList<MensajeServicio> errores;
    QList<MensajeServicio> eventos;

    bool informado(int ptoVta) const { return puntosVenta.contains(ptoVta); }
};
