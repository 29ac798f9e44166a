#pragma once

#include <QString>
#include <vector>

class Dataset;

// A line of an invoice with its article's code ("999999" when it has no article).
struct LineaFactura
{
    QString codigo;
    QString detalle;
    // As stored: negative for goods sold.
    qint64 cantidad = 0;
    double costo = 0;
    // 0 on a line without article.
    qint64 idArticulo = 0;

    // Every row of a list of lines, from its first.
    static std::vector<LineaFactura> DeFilas(Dataset &lineas);
};
