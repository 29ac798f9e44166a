#include "TfVendedores.h"

TfVendedores *fVendedores = nullptr;

TfVendedores::TfVendedores(QWidget *parent) : TBusquedaIncremental(DescripcionBusqueda::Vendedores(), parent)
{}
