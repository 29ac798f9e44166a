#include "TBuscarCliente.h"

TBuscarCliente *BuscarCliente = nullptr;

TBuscarCliente::TBuscarCliente(QWidget *parent) : QDialog(parent) {}
