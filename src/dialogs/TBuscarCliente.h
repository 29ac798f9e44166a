#pragma once

#include "TBusquedaIncremental.h"

// Incremental search of the customers.
class TBuscarCliente : public TBusquedaIncremental
{
    Q_OBJECT
public:
    explicit TBuscarCliente(QWidget *parent = nullptr);
};

extern TBuscarCliente *BuscarCliente;
