#pragma once

#include <QDate>
#include <QString>
#include <vector>

struct DatosFactura;
struct LineaFactura;

// A line of a reprinted invoice, as the voucher grid holds it.
struct LineaReimpresion
{
    // The quantity sold: the stored quantity with its sign turned.
    QString cantidad;
    QString codigo;
    QString detalle;
    QString precioUnitario;
    QString importe;
};

// What the print of a reissued invoice shows, as the voucher fields hold it.
// Amounts are texts with two decimals and the regional separator.
struct DatosReimpresion
{
    int letra = 1;
    // The stored CODIGO of the invoice.
    int tipoComprobante = 0;
    QDate fecha;
    QString razonSocial;
    // The salesperson's own number; empty without salesperson.
    QString nroVendedor;
    QString direccion;
    QString cuit;
    int categoriaIVA = 1;
    int formaPago = 1;
    std::vector<LineaReimpresion> lineas;
    QString descuento;
    QString recargo;
    QString subTotal;
    QString subTotal1;
    QString ivaInscripto;
    QString ivaNoInscripto;
    QString total;
};

// The print values of a stored invoice reissued under a letter. The observation
// lines stay empty, and the form of payment is Contado.
DatosReimpresion ArmarReimpresion(const DatosFactura &factura, const std::vector<LineaFactura> &lineas,
                                  int letra, const QString &direccion, const QString &nroVendedor);
