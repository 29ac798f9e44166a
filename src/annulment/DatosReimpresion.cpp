/*
 * Turns a stored invoice and its lines into the texts a reprint shows. ArmarReimpresion copies the
 * header data, sends each line through lineaDe and formats the amounts; it reads no database and
 * changes nothing it is given.
 */
#include "DatosReimpresion.h"

#include "DatosFactura.h"
#include "LineaFactura.h"
#include "Plataforma.h"
#include "Valida.h"

namespace {

// Up to 15 significant digits with the regional separator, as the grid's unit price.
QString textoGeneral(double valor)
{
    // The 'g' format drops trailing zeros, so 12.50 gives 12,5 where the separator is a comma.
    return QString::number(valor, 'g', 15).replace(QLatin1Char('.'), Plataforma::separadorDecimal());
}

LineaReimpresion lineaDe(const LineaFactura &linea)
{
    // Sales are stored as negative quantities, and costo is the amount of the whole line. A stored
    // quantity of -4 with costo 50 prints quantity 4, unit price 12,5 and amount 50,00.
    const qint64 vendida = -linea.cantidad;
    LineaReimpresion impresa;
    impresa.cantidad = QString::number(vendida);
    impresa.codigo = linea.codigo;
    impresa.detalle = linea.detalle;
    // A line without quantity has no unit price: it prints 0,00 instead of stopping the print.
    impresa.precioUnitario = vendida == 0 ? QStringLiteral("0") : textoGeneral(linea.costo / double(vendida));
    impresa.importe = TextoDosDecimales(linea.costo);
    return impresa;
}

} // namespace

DatosReimpresion ArmarReimpresion(const DatosFactura &factura, const std::vector<LineaFactura> &lineas,
                                  int letra, const QString &direccion, const QString &nroVendedor)
{
    DatosReimpresion datos;
    datos.letra = letra;
    datos.tipoComprobante = factura.codigo;
    datos.fecha = factura.fecha;
    datos.razonSocial = factura.razonSocial;
    datos.nroVendedor = nroVendedor;
    datos.direccion = direccion;
    datos.cuit = factura.cuit;
    datos.categoriaIVA = factura.categoriaIVA;
    for (const LineaFactura &linea : lineas)
        datos.lineas.push_back(lineaDe(linea));
    datos.descuento = TextoDosDecimales(factura.bonificacion);
    datos.recargo = TextoDosDecimales(factura.recargo);
    datos.subTotal = TextoDosDecimales(factura.importe);
    // Discount off, surcharge on, then rounded: 1000 with a discount of 100 and a surcharge of 50
    // gives 950. The total below is taken as stored, not worked out from this.
    datos.subTotal1 = TextoDosDecimales(Redondear2(factura.importe - factura.bonificacion + factura.recargo));
    datos.ivaInscripto = TextoDosDecimales(factura.iva1);
    datos.ivaNoInscripto = TextoDosDecimales(factura.iva2);
    datos.total = TextoDosDecimales(factura.total);
    return datos;
}
