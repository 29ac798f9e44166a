#include "TFImpresoras.h"

TFImpresoras *FImpresoras = nullptr;

TFImpresoras::TFImpresoras(QWidget *parent) : QDialog(parent) {}
