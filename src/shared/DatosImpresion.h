#pragma once

#include "GrillaLineas.h"

#include <array>
#include <QString>

// Kind of document printed as the voucher's title.
enum class ClaseDocumento
{
    Ninguna,
    Factura,
    NotaDebito,
    NotaCredito,
    Recibo,
};

// From the voucher window's document type, 1 to 4.
inline ClaseDocumento ClaseDocumentoDeTipo(int tipo)
{
    switch (tipo) {
    case 1:
        return ClaseDocumento::Factura;
    case 2:
        return ClaseDocumento::NotaDebito;
    case 3:
        return ClaseDocumento::NotaCredito;
    case 4:
        return ClaseDocumento::Recibo;
    default:
        return ClaseDocumento::Ninguna;
    }
}

// From a stored voucher's CODIGO: 0, 2, 6 or 5.
inline ClaseDocumento ClaseDocumentoDeCodigo(int codigo)
{
    switch (codigo) {
    case 0:
        return ClaseDocumento::Factura;
    case 2:
        return ClaseDocumento::NotaDebito;
    case 6:
        return ClaseDocumento::NotaCredito;
    case 5:
        return ClaseDocumento::Recibo;
    default:
        return ClaseDocumento::Ninguna;
    }
}

// One grid row as its cells read.
struct LineaImpresion
{
    QString cantidad;           // column 0, printed as it stands
    QString codigo;             // column 1; an empty code is not printed
    QString descripcion;        // column 2
    QString precioConDescuento; // column 5
    QString importe;            // column 6
};

// The values of one printed voucher, taken from the window that shows it.
// Amount texts are the window's two-decimal texts; an empty one counts as zero.
struct DatosImpresion
{
    int letra = 1; // 1 = A (printer "A" of Impresoras.ini), 2 = B
    ClaseDocumento documento = ClaseDocumento::Factura;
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
};
