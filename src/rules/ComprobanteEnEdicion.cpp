#include "ComprobanteEnEdicion.h"

#include "Valida.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

std::optional<double> ValorDeCelda(const QString &texto)
{
    double valor = 0;
    if (texto.trimmed().isEmpty() || !IntentarLeerNumero(texto, valor))
        return std::nullopt;
    return valor;
}

QString TextoDeCelda(const std::optional<double> &valor)
{
    return valor ? Importes::TextoCelda(*valor, 10) : QString();
}

} // namespace

double ComprobanteEnEdicion::SubTotalLineas() const
{
    double suma = 0;
    for (const LineaEnEdicion &linea : lineas)
        if (linea.importe)
            suma += *linea.importe;
    return Importes::AlCentavo(suma);
}

Importes::Entrada ComprobanteEnEdicion::EntradaTotales() const
{
    Importes::Entrada entrada;
    entrada.subTotal = SubTotalLineas();
    entrada.recibo = recibo;
    entrada.descuentoG = descuentoGeneral;
    entrada.recargoG = recargoGeneral;
    entrada.tipoComprobante = tipoComprobante;
    entrada.categoriaIVA = categoriaIVA;
    entrada.tasaIVA1 = tasaIVA1;
    entrada.tasaIVA2 = tasaIVA2;
    return entrada;
}

void ComprobanteEnEdicion::CalcularTotales()
{
    const Importes::Totales t = Importes::CalcularTotales(EntradaTotales());
    using Importes::AlCentavo;
    totales = {AlCentavo(t.subTotal),  AlCentavo(t.descuento),    AlCentavo(t.recargo),
               AlCentavo(t.subTotal1), AlCentavo(t.ivaInscripto), AlCentavo(t.ivaNoInscripto),
               AlCentavo(t.total)};
}

double ComprobanteEnEdicion::ImporteRecibo() const
{
    return tipoComprobante == Comprobante::Recibo ? recibo : 0;
}

DatosImpresion ComprobanteEnEdicion::Impresion() const
{
    using Importes::TextoPanel;
    DatosImpresion d;
    d.letra = letra;
    d.tipoComprobante = tipoComprobante;
    d.fecha = fechaMostrada;
    d.razonSocial = razonSocial;
    d.numeroVendedor = numeroVendedor;
    d.direccion = domicilio;
    d.categoriaIVA = categoriaIVA;
    d.cuit = cuit;
    d.formaPago = formaPago;
    d.tarjeta = tarjeta;
    d.cupon = cupon;
    const std::size_t filas = std::min(lineas.size(), d.lineas.size());
    for (std::size_t i = 0; i < filas; ++i) {
        const LineaEnEdicion &linea = lineas[i];
        d.lineas[i] = {linea.cantidadTecleada, linea.codigo, linea.descripcion,
                       TextoDeCelda(linea.precioConDescuento), TextoDeCelda(linea.importe)};
    }
    d.observacion1 = observacion1;
    d.observacion2 = observacion2;
    d.descuento = TextoPanel(totales.descuento);
    d.recargo = TextoPanel(totales.recargo);
    d.tasaIVA1 = tasaIVA1;
    d.tasaIVA2 = tasaIVA2;
    d.subTotal = TextoPanel(totales.subTotal);
    d.subTotal1 = TextoPanel(totales.subTotal1);
    d.iva1 = TextoPanel(totales.ivaInscripto);
    d.iva2 = TextoPanel(totales.ivaNoInscripto);
    d.total = TextoPanel(totales.total);
    return d;
}

LineaEnEdicion ComprobanteEnEdicion::LineaDeFila(const GrillaLineas::Fila &fila)
{
    using namespace GrillaLineas;
    LineaEnEdicion linea;
    linea.cantidadTecleada = fila[Cantidad];
    bool ok = false;
    const qint64 cantidad = fila[Cantidad].trimmed().toLongLong(&ok);
    if (ok && std::llabs(cantidad) <= std::numeric_limits<int>::max())
        linea.cantidad = static_cast<int>(cantidad);
    linea.codigo = fila[Codigo];
    linea.descripcion = fila[Detalle];
    linea.precio = ValorDeCelda(fila[Precio]);
    linea.descuento = ValorDeCelda(fila[Descuento]);
    linea.precioConDescuento = ValorDeCelda(fila[PrecioDescontado]);
    if (!fila[Importe].trimmed().isEmpty())
        linea.importe = LeerNumero(fila[Importe]);
    const QString id = fila[IdArticulo].trimmed();
    if (!id.isEmpty()) {
        linea.idArticulo = id.toLongLong(&ok);
        // Never a key of another article: a cell that names none is refused by the save.
        if (!ok)
            linea.idArticulo = -1;
    }
    return linea;
}
