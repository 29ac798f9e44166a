#pragma once

#include "DatosImpresion.h"

#include <QDate>
#include <QString>

// Who issues the vouchers, as the installation's settings hold it.
struct EmisorComprobante
{
    QString razonSocial;
    QString cuit; // 11 digits, printed as 30-71234567-8
    QString domicilio;
    QString condicionIva; // "IVA Responsable Inscripto"
    QDate inicioActividades;
    QString ingresosBrutos; // not printed when empty
};

// The values of one electronic voucher to print on plain paper: what the window
// shows (the record of the pre-printed print) and what its authorization gave.
// Amount texts are two-decimal texts as the window's totals show them.
struct DatosImpresionElectronica
{
    // comprobante.letra chooses the printer, as for the pre-printed form; the letter
    // printed is codigoComprobante's, and both must agree.
    DatosImpresion comprobante;
    EmisorComprobante emisor;
    // ARCA's voucher type (CbteTipo): 1 Factura A, 2 Nota de Debito A, 3 Nota de
    // Credito A, 4 Recibo A, 6 Factura B, 7 Nota de Debito B, 8 Nota de Credito B,
    // 9 Recibo B.
    int codigoComprobante = 0;
    int puntoVenta = 0;
    qint64 numero = 0;
    // The receiver's document (DocTipo): 80 CUIT, 96 DNI, 99 none.
    int tipoDocumento = 99;
    qint64 numeroDocumento = 0;
    // The authorization code (14 digits) and its expiry.
    QString cae;
    QDate vencimientoCae;
    // `cae` is an advance code (CAEA) and `vencimientoCae` its last day: printed as such.
    bool caea = false;
    // The text of the QR code: ARCA's address with the voucher's data.
    QString qr;
    // Ley 27.743, printed on B vouchers to final consumers.
    QString ivaContenido;
    QString otrosImpuestosNacionalesIndirectos;
};
