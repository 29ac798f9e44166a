#include "IngresoLinea.h"

#include "Valida.h"

#include <QStringList>

using namespace GrillaLineas;

namespace {

const QString CodigoLibre = QStringLiteral("999999");

Fila &LineaDe(Celdas &celdas, int fila)
{
    return celdas.at(static_cast<std::size_t>(fila - 1));
}

IngresoLinea::Paso IrA(int columna)
{
    IngresoLinea::Paso paso;
    paso.columna = columna;
    return paso;
}

IngresoLinea::Paso Avisar(const QString &mensaje)
{
    IngresoLinea::Paso paso;
    paso.mensaje = mensaje;
    return paso;
}

} // namespace

IngresoLinea::IngresoLinea(const Importes::Entrada &comprobante) : FComprobante(comprobante) {}

IngresoLinea::Paso IngresoLinea::Enter(Celdas &celdas, int fila, int columna) const
{
    Fila &linea = LineaDe(celdas, fila);
    if (linea[Cantidad].trimmed().isEmpty()) {
        // Nothing is typed on a line before its quantity; an empty line ends the lines.
        if (columna != Cantidad)
            return IrA(Cantidad);
        Paso salir;
        salir.pedido = Pedido::SalirDeLaGrilla;
        return salir;
    }
    switch (columna) {
    case Cantidad:
        linea[Cantidad] = TextoDerecha(linea[Cantidad], 5);
        return IrA(Codigo);
    case Codigo:
        return EnterEnCodigo(linea);
    case Detalle:
        return IrA(Precio);
    case Precio:
        return EnterEnPrecio(linea);
    case Descuento:
        return EnterEnDescuento(linea);
    case PrecioDescontado:
        return EnterEnImporte(celdas, fila);
    default:
        return {};
    }
}

IngresoLinea::Paso IngresoLinea::EnterEnCodigo(const Fila &linea) const
{
    Paso paso;
    if (linea[Codigo].isEmpty()) {
        paso.pedido = Pedido::AbrirBusqueda;
    } else if (linea[Codigo] == CodigoLibre) {
        // A free-text line belongs to no article.
        return IrA(Detalle);
    } else {
        // Looked up exactly as typed, blanks and all.
        paso.pedido = Pedido::BuscarCodigo;
        paso.codigo = linea[Codigo];
    }
    return paso;
}

IngresoLinea::Paso IngresoLinea::EnterEnPrecio(Fila &linea) const
{
    const QString precio = NumeroDerecha(linea[Precio], 10);
    if (QString rechazo = Importes::RechazoImporte(QStringLiteral("El precio unitario"), LeerNumero(precio));
        !rechazo.isEmpty())
        return Avisar(rechazo);
    linea[Precio] = precio;
    linea[Descuento] = NumeroDerecha(QStringLiteral("0"), 5);
    return IrA(Descuento);
}

IngresoLinea::Paso IngresoLinea::EnterEnDescuento(Fila &linea) const
{
    linea[Descuento] = NumeroDerecha(linea[Descuento], 5);
    const double descuento = LeerNumero(linea[Descuento]);
    if (QString rechazo = Importes::RechazoPorcentaje(QStringLiteral("El descuento de la linea"), descuento);
        !rechazo.isEmpty()) {
        // The next key types the discount anew.
        Paso paso = Avisar(rechazo);
        paso.columna = Descuento;
        return paso;
    }
    const QString &unitario = linea[Precio];
    linea[PrecioDescontado] =
        descuento == 0
            ? unitario
            : Importes::TextoCelda(Importes::PrecioConDescuento(LeerNumero(unitario), descuento), 10);
    return IrA(PrecioDescontado);
}

IngresoLinea::Paso IngresoLinea::EnterEnImporte(Celdas &celdas, int fila) const
{
    Fila &linea = LineaDe(celdas, fila);
    const auto cantidad = Importes::LeerCantidad(linea[Cantidad]);
    if (!cantidad)
        return Avisar(QStringLiteral("La cantidad debe ser un numero entero"));
    const QString precio = NumeroDerecha(linea[PrecioDescontado], 10);
    const double importe = *cantidad * LeerNumero(precio);
    if (QString rechazo = RechazoLinea(celdas, fila, importe); !rechazo.isEmpty())
        return Avisar(rechazo);
    linea[PrecioDescontado] = precio;
    linea[Importe] = Importes::TextoCelda(importe, 10);
    Paso paso = IrA(Cantidad);
    paso.refrescarSubTotal = true;
    // The last row has none after it: completing it ends the lines, as an empty line
    // does. Walking it again would look its article up anew, write its price over and
    // put its discount back to zero, behind the operator's back.
    if (fila < Filas)
        paso.filaSiguiente = true;
    else
        paso.pedido = Pedido::SalirDeLaGrilla;
    return paso;
}

// A line whose amount, or the totals it would give, the store could not keep.
QString IngresoLinea::RechazoLinea(const Celdas &celdas, int fila, double importe) const
{
    if (QString rechazo = Importes::RechazoImporte(QStringLiteral("El importe de la linea"), importe);
        !rechazo.isEmpty())
        return rechazo;
    QStringList importes;
    for (int otra = 1; otra <= Filas; ++otra)
        importes << (otra == fila ? Importes::TextoPanel(importe)
                                  : celdas.at(static_cast<std::size_t>(otra - 1))[Importe]);
    Importes::Entrada entrada = FComprobante;
    entrada.subTotal = Importes::SumaImportes(importes);
    return Importes::RechazoTotales(Importes::CalcularTotales(entrada));
}

IngresoLinea::Paso IngresoLinea::ArticuloElegido(Celdas &celdas, int fila, const QString &codigo,
                                                 const Articulo &articulo) const
{
    LineaDe(celdas, fila)[Codigo] = codigo;
    return ArticuloHallado(celdas, fila, articulo);
}

IngresoLinea::Paso IngresoLinea::ArticuloHallado(Celdas &celdas, int fila, const Articulo &articulo) const
{
    Fila &linea = LineaDe(celdas, fila);
    linea[IdArticulo] = QString::number(articulo.id);
    linea[Detalle] = articulo.detalle;
    linea[Precio] =
        Importes::TextoCelda(Importes::PrecioLinea(articulo.precioDeVenta, FComprobante.categoriaIVA,
                                                   FComprobante.tasaIVA1, FComprobante.tasaIVA2),
                             10);
    return IrA(Precio);
}

// The line keeps no article: its id goes with the code, so that it never names another one.
IngresoLinea::Paso IngresoLinea::SinArticulo(Celdas &celdas, int fila) const
{
    Fila &linea = LineaDe(celdas, fila);
    for (int columna : {Codigo, Detalle, Precio, IdArticulo})
        linea[static_cast<std::size_t>(columna)].clear();
    return IrA(Codigo);
}
