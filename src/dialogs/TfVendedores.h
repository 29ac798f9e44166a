#pragma once

#include "TBusquedaIncremental.h"

// Incremental search of the salespeople.
class TfVendedores : public TBusquedaIncremental
{
    Q_OBJECT
public:
    explicit TfVendedores(QWidget *parent = nullptr);
};

extern TfVendedores *fVendedores;
