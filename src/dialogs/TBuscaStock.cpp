#include "TBuscaStock.h"

TBuscaStock *BuscaStock = nullptr;

TBuscaStock::TBuscaStock(QWidget *parent) : TBusquedaIncremental(DescripcionBusqueda::Articulos(), parent) {}
