#include "TBuscarCliente.h"

TBuscarCliente *BuscarCliente = nullptr;

TBuscarCliente::TBuscarCliente(QWidget *parent)
    : TBusquedaIncremental(DescripcionBusqueda::Clientes(), parent)
{}
