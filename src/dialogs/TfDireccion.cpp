#include "TfDireccion.h"

TfDireccion *fDireccion = nullptr;

TfDireccion::TfDireccion(QWidget *parent) : QDialog(parent) {}
