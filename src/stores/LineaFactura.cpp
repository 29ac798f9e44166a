#include "LineaFactura.h"

#include "Dataset.h"

std::vector<LineaFactura> LineaFactura::DeFilas(Dataset &lineas)
{
    std::vector<LineaFactura> leidas;
    for (lineas.first(); !lineas.eof(); lineas.next()) {
        LineaFactura linea;
        linea.codigo = lineas.field(QStringLiteral("CODIGO")).toString();
        linea.detalle = lineas.field(QStringLiteral("DETALLE")).toString();
        linea.cantidad = lineas.field(QStringLiteral("CANTIDAD")).toLongLong();
        linea.costo = lineas.field(QStringLiteral("COSTO")).toDouble();
        linea.idArticulo = lineas.field(QStringLiteral("IDARTICULO")).toLongLong();
        leidas.push_back(linea);
    }
    return leidas;
}
