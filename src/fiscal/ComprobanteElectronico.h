#pragma once

#include "SolicitudComprobante.h"

#include <optional>
#include <QDate>
#include <QString>

// The figures of a voucher that its authorization needs, as the voucher window holds
// them: the amounts in cents exactly as shown on screen, so that what ARCA receives
// is what the operator saw.
struct ComprobanteElectronico
{
    // 1 Factura, 2 Nota de Debito, 3 Nota de Credito, 4 Recibo.
    int tipoComprobante = 1;
    // 1 A, 2 B.
    int letra = 1;
    int puntoVenta = 0;
    QDate fecha;
    // The customer's IVA category (1 Inscripto, 2 No Inscripto, 3 Consumidor Final,
    // 4 Exento, 5 Monotributo) and the text of its CUIT field.
    int categoriaIVA = 3;
    QString documento;
    qint64 netoCentavos = 0;
    qint64 ivaCentavos = 0;
    qint64 totalCentavos = 0;
    // What a note corrects: one voucher, or else a period.
    std::optional<ComprobanteAsociado> citado;
    PeriodoAsociado periodo;
    // What its print shows and the voucher row does not keep, stored with its fiscal
    // state so that a voucher authorized later prints as it was confirmed:
    // 1 Contado, 2 Cta.Cte., 3 Tarjeta, with the card and coupon.
    int formaPago = 1;
    QString tarjeta;
    QString cupon;
};
