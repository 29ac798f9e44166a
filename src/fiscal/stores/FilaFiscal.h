#pragma once

#include "EstadoFiscal.h"
#include "SolicitudComprobante.h"

#include <QDate>
#include <QString>

// One electronic voucher's fiscal state as stored, and what the pending list shows.
struct FilaFiscal
{
    qint64 idComprobante = 0;
    int ptoVta = 0;
    int cbteTipo = 0;
    // Proposed while ready; the one sent from sending on; 0 once rejected.
    qint64 numero = 0;
    EstadoFiscal estado = EstadoFiscal::Listo;
    // The request as kept (its number is the one sent, once sent).
    SolicitudComprobante solicitud;
    QString cae;
    QDate caeVencimiento;
    // Issued under an advance code (not a row of this table): `cae` is the CAEA and
    // `caeVencimiento` its last day, printed as such with the QR's tipoCodAut "A".
    bool caea = false;
    // ARCA's observations of an authorization, "[code] text; ...".
    QString observaciones;
    // ARCA's code of the last failure or refusal, and the last message for the operator.
    QString codigo;
    QString mensaje;
    int intentos = 0;
    // As ComprobanteElectronico keeps them for the print.
    int formaPago = 1;
    QString tarjeta;
    QString cupon;
    // A station took it to print (its own Confirma, or a later one that authorized it).
    bool impreso = false;
};
