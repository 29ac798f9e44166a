#pragma once

#include "Comprobante.h"
#include "GrillaLineas.h"

#include <array>
#include <QString>

// One grid row as its cells read.
struct LineaImpresion
{
    QString cantidad;           // column 0, printed as it stands
    QString codigo;             // column 1; an empty code is not printed
    QString descripcion;        // column 2
    QString precioConDescuento; // column 5
    QString importe;            // column 6
};

// The values of one printed voucher: those the invoicing window shows, or those of
// a stored invoice that is reprinted. Amount texts are two-decimal texts, as the
// window's totals show them; an empty one counts as zero.
struct DatosImpresion
{
    int letra = 1; // 1 = A (printer "A" of Impresoras.ini), 2 = B
    // Comprobante::Tipo, printed as the title; any other value prints none.
    int tipoComprobante = Comprobante::Factura;
    QString fecha;
    QString razonSocial;
    QString numeroVendedor;
    QString direccion;
    int categoriaIVA = 1; // 1 to 5
    QString cuit;
    int formaPago = 1; // 1 Contado, 2 Cta.Cte., 3 Tarjeta
    QString tarjeta;
    QString cupon;
    std::array<LineaImpresion, GrillaLineas::Filas> lineas;
    QString observacion1;
    QString observacion2;
    QString descuento;
    QString recargo;
    double tasaIVA1 = 0;
    double tasaIVA2 = 0;
    QString subTotal;
    QString subTotal1;
    QString iva1;
    QString iva2;
    QString total;
    // An electronic voucher issued on the form when ARCA could not be reached: the
    // booklet's CAI and its expiry, printed below the totals. Empty otherwise.
    QString cai;
    QString caiVencimiento;
};
