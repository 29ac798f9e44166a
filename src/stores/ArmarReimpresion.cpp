#include "ArmarReimpresion.h"

#include "Comprobante.h"
#include "DatosFactura.h"
#include "LineaFactura.h"
#include "Regional.h"
#include "Valida.h"

namespace {

// Up to 15 significant digits with the regional separator, as the grid's unit price.
QString textoGeneral(double valor)
{
    return QString::number(valor, 'g', 15).replace(QLatin1Char('.'), Plataforma::separadorDecimal());
}

LineaImpresion lineaDe(const LineaFactura &linea)
{
    const qint64 vendida = -linea.cantidad;
    LineaImpresion impresa;
    impresa.cantidad = QString::number(vendida);
    impresa.codigo = linea.codigo;
    impresa.descripcion = linea.detalle;
    // A line without quantity has no unit price: it prints 0,00 instead of stopping the print.
    impresa.precioConDescuento =
        vendida == 0 ? QStringLiteral("0") : textoGeneral(linea.costo / double(vendida));
    impresa.importe = TextoDosDecimales(linea.costo);
    return impresa;
}

} // namespace

DatosImpresion ArmarReimpresion(const DatosFactura &factura, const std::vector<LineaFactura> &lineas,
                                int letra, const QString &direccion, const QString &nroVendedor)
{
    const MovimientoCuenta &m = factura.movimiento;
    DatosImpresion datos;
    datos.letra = letra;
    datos.tipoComprobante = Comprobante::TipoDeCodigo(m.codigo);
    // As the date field shows it.
    datos.fecha = m.fecha.toString(QStringLiteral("dd/MM/yyyy"));
    datos.razonSocial = factura.razonSocial;
    datos.numeroVendedor = nroVendedor;
    datos.direccion = direccion;
    datos.categoriaIVA = factura.categoriaIVA;
    datos.cuit = factura.cuit;
    datos.formaPago = 1;
    // The form has room for as many lines as the voucher grid.
    for (std::size_t i = 0; i < lineas.size() && i < datos.lineas.size(); ++i)
        datos.lineas[i] = lineaDe(lineas[i]);
    datos.descuento = TextoDosDecimales(m.bonificacion);
    datos.recargo = TextoDosDecimales(m.recargo);
    datos.subTotal = TextoDosDecimales(m.importe);
    datos.subTotal1 = TextoDosDecimales(Redondear2(m.importe - m.bonificacion + m.recargo));
    datos.iva1 = TextoDosDecimales(m.iva1);
    datos.iva2 = TextoDosDecimales(m.iva2);
    datos.total = TextoDosDecimales(m.total);
    return datos;
}
