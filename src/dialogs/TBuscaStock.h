#pragma once

#include "TBusquedaIncremental.h"

// Incremental search of the articles, in two orders (code, description).
class TBuscaStock : public TBusquedaIncremental
{
    Q_OBJECT
public:
    explicit TBuscaStock(QWidget *parent = nullptr);
};

extern TBuscaStock *BuscaStock;
