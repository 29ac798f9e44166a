#include "TBuscaStock.h"

TBuscaStock *BuscaStock = nullptr;

TBuscaStock::TBuscaStock(QWidget *parent) : QDialog(parent) {}
