#pragma once

#include "RespuestasWsfe.h"

#include <QDate>
#include <QList>
#include <QString>

// How asking ARCA to authorize a voucher ended, for the window to show.
struct ResultadoElectronico
{
    enum class Estado
    {
        // With its number, CAE and expiry: it may be printed.
        Autorizado,
        // Stored and waiting (ARCA not reached, an answer still in doubt, another
        // station sending in the series): retried at the next Confirma of its series
        // and on demand. Never printed meanwhile.
        Pendiente,
        // ARCA refused it with its code and text: nothing of it stays stored; the
        // voucher is the operator's to fix and confirm again.
        Rechazado,
        // ARCA holds another voucher under its number: the administrator's.
        Bloqueado,
    };
    Estado estado = Estado::Pendiente;
    qint64 idComprobante = 0;
    int ptoVta = 0;
    int cbteTipo = 0;
    qint64 numero = 0;
    QString cae;
    QDate caeVencimiento;
    // Issued under an advance code: `cae` is the CAEA and `caeVencimiento` its last
    // day; the QR carries it as tipoCodAut "A".
    bool caea = false;
    QList<MensajeServicio> observaciones;
    // ARCA's code of a refusal or a failure ("10242", "coe.alreadyAuthenticated"); empty when none.
    QString codigo;
    // What the operator reads, in Spanish, with ARCA's code and text where it gave them.
    QString mensaje;
    // Pending because ARCA could not be reached (no connection, no answer in time,
    // the service down), not because of the voucher: the contingencies may apply.
    bool sinServicio = false;
    // The vouchers of its series that were waiting before it and were authorized on
    // its way (their keys, in the order they went): each is to be printed now.
    QList<qint64> autorizadosAntes;
};
