#pragma once

#include <array>
#include <QString>

// The line grid of a voucher: a title row and the rows of its lines, every cell
// a text. The invoicing window types into it and reads it into the voucher being
// edited (ComprobanteEnEdicion), and the annulment window fills it for a reprint.
namespace GrillaLineas {

enum Columna
{
    Cantidad = 0,         // whole units, padded with blanks to 5 characters
    Codigo = 1,           // article code as typed or chosen; "999999" is a free-text line
    Detalle = 2,          // the article's description, or free text
    Precio = 3,           // unit price, amount text of width 10
    Descuento = 4,        // line discount in percent, amount text of width 5
    PrecioDescontado = 5, // unit price after the discount, amount text of width 10
    Importe = 6,          // quantity times the discounted price, amount text of width 10
    IdArticulo = 7        // the article's id, never shown; empty on a free-text line
};

// Line rows, 1 to Filas below the title row 0.
inline constexpr int Filas = 24;
inline constexpr int Columnas = 8;

// The cells of one line, by column.
using Fila = std::array<QString, Columnas>;
// The cells of every line; row r of the grid is element r - 1.
using Celdas = std::array<Fila, Filas>;

} // namespace GrillaLineas
