#pragma once

#include "DatasetModel.h"

#include <QString>
#include <vector>

class Dataset;
class TmFacturacion;

// One order of a search list: the column it orders and searches by, and the
// shown column that is marked while it is in effect (-1: none).
struct OrdenBusqueda
{
    QString columna;
    int columnaMarcada = -1;
};

// What sets one incremental search dialog apart from the others; the three
// dialogs are one design told by these values.
struct DescripcionBusqueda
{
    QString titulo;
    // The data module's cached list that the dialog browses.
    Dataset TmFacturacion::*lista = nullptr;
    // The first order is the one in effect when the dialog is shown; Ctrl-O steps through them.
    std::vector<OrdenBusqueda> ordenes;
    // Read the list again from the database each time the dialog is shown.
    bool refrescarAlMostrar = false;
    bool lineasDeFila = false;
    // Text of the panel along the lower edge; none when empty.
    QString pie;
    std::vector<DatasetColumn> columnas;
    // How the data module brings the list up to date when the dialog is shown
    // (reading only what changed); none: the list is closed and opened again.
    void (TmFacturacion::*actualizar)() = nullptr;
    // Instead of `lista`: a list of the caller's own, read by it before showing; it
    // outlives the dialog.
    Dataset *listaPropia = nullptr;

    static DescripcionBusqueda Clientes();
    static DescripcionBusqueda Articulos();
    static DescripcionBusqueda Vendedores();
};
