#pragma once

#include <optional>
#include <QString>

// One row of the line grid of the voucher being edited, its amounts as numbers. An
// amount cell still empty has no value; a row whose quantity cell is empty (or
// blanks only) is no line.
struct LineaEnEdicion
{
    // The quantity cell as the operator left it: it prints as it stands, and names
    // the line when it is no whole number.
    QString cantidadTecleada;
    // Its whole number; empty when the cell is empty or is no whole number within 32 bits.
    std::optional<int> cantidad;
    QString codigo;
    QString descripcion;
    std::optional<double> precio;
    // In percent.
    std::optional<double> descuento;
    std::optional<double> precioConDescuento;
    std::optional<double> importe;
    qint64 idArticulo = 0; // 0 on a free-text line

    bool EsLinea() const { return !cantidadTecleada.trimmed().isEmpty(); }
};
