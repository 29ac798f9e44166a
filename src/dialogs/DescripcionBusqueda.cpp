#include "DescripcionBusqueda.h"

#include "TmFacturacion.h"

namespace {

constexpr Qt::Alignment Izquierda = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Centro = Qt::AlignCenter;
constexpr Qt::Alignment Derecha = Qt::AlignRight | Qt::AlignVCenter;

DatasetColumn columna(const char *campo, const char *titulo, int ancho, Qt::Alignment alineacion = Izquierda,
                      Qt::Alignment alineacionTitulo = Izquierda,
                      DatasetColumn::Format formato = DatasetColumn::Format::Text)
{
    return {QString::fromLatin1(campo),
            QString::fromLatin1(titulo),
            ancho,
            alineacion,
            alineacionTitulo,
            formato};
}

} // namespace

DescripcionBusqueda DescripcionBusqueda::Clientes()
{
    return {QStringLiteral("buscar clientes"),
            &TmFacturacion::qCliente,
            {{QStringLiteral("RAZONSOCIAL"), -1}},
            true,
            false,
            QString(),
            {columna("RAZONSOCIAL", "Razon social", 300), columna("DOMICILIO", "Domicilio", 155, Derecha),
             columna("CUIT", "C.U.I.T.", 100, Centro, Centro)},
            &TmFacturacion::RefrescarClientes};
}

DescripcionBusqueda DescripcionBusqueda::Articulos()
{
    return {
        QStringLiteral("buscar Articulos"),
        &TmFacturacion::qStock,
        {{QStringLiteral("CODIGO"), 0}, {QStringLiteral("DETALLE"), 1}},
        false,
        false,
        QStringLiteral("<Control-O> Cambia Orden"),
        {columna("CODIGO", "Codigo", 100, Izquierda, Centro), columna("DETALLE", "Detalle", 325),
         columna("PRECIODEVENTA", "Precio de venta", 110, Derecha, Centro, DatasetColumn::Format::Money)}};
}

DescripcionBusqueda DescripcionBusqueda::Vendedores()
{
    return {QStringLiteral("buscar vendedor"),
            &TmFacturacion::qVenBrowser,
            {{QStringLiteral("NOMBRECOMPLETO"), -1}},
            true,
            true,
            QString(),
            {columna("NUMERO", "NUMERO", 70, Derecha), columna("NOMBRECOMPLETO", "NOMBRECOMPLETO", 280)}};
}
