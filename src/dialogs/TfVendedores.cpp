#include "TfVendedores.h"

TfVendedores *fVendedores = nullptr;

TfVendedores::TfVendedores(QWidget *parent) : QDialog(parent) {}
