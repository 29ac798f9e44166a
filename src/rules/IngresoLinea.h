#pragma once

#include "GrillaLineas.h"
#include "Importes.h"

#include <optional>

// What Enter does on a line of the grid, column by column, over the cells' texts:
// it rewrites the cells and tells the window what else to do (leave the grid,
// look an article up, tell the operator something, move the cursor).
class IngresoLinea
{
public:
    enum class Pedido
    {
        Ninguno,
        SalirDeLaGrilla, // the cells written, the common key handling takes the Enter: the focus moves on
        BuscarCodigo,    // look up the article of codigo; then ArticuloHallado or SinArticulo
        AbrirBusqueda    // open the article search; then ArticuloElegido or SinArticulo
    };

    struct Paso
    {
        Pedido pedido = Pedido::Ninguno;
        QString codigo;
        // Shown to the operator after the cells are written, before the cursor moves.
        QString mensaje;
        // The column the cursor goes to, on the same row; moving there anew ends the typing in it.
        std::optional<int> columna;
        // The cursor also goes down one row.
        bool filaSiguiente = false;
        // The line amounts changed: the subtotal is summed again.
        bool refrescarSubTotal = false;
    };

    struct Articulo
    {
        qint64 id = 0;
        QString detalle;
        double precioDeVenta = 0;
    };

    // The voucher as the totals take it: its IVA category and rates price the
    // articles, and a completed line must keep its totals within what is stored.
    explicit IngresoLinea(const Importes::Entrada &comprobante);

    // Enter with the cursor on fila (1 to Filas), columna.
    Paso Enter(GrillaLineas::Celdas &celdas, int fila, int columna) const;
    // The article chosen in the search, code and all.
    Paso ArticuloElegido(GrillaLineas::Celdas &celdas, int fila, const QString &codigo,
                         const Articulo &articulo) const;
    // The article of the typed code, which stays as typed.
    Paso ArticuloHallado(GrillaLineas::Celdas &celdas, int fila, const Articulo &articulo) const;
    // Search cancelled or code unknown.
    Paso SinArticulo(GrillaLineas::Celdas &celdas, int fila) const;

private:
    Paso EnterEnCodigo(const GrillaLineas::Fila &linea) const;
    Paso EnterEnPrecio(GrillaLineas::Fila &linea) const;
    Paso EnterEnDescuento(GrillaLineas::Fila &linea) const;
    Paso EnterEnImporte(GrillaLineas::Celdas &celdas, int fila) const;
    QString RechazoLinea(const GrillaLineas::Celdas &celdas, int fila, double importe) const;

    Importes::Entrada FComprobante;
};
