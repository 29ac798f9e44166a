#pragma once

#include <QDialog>

class TBuscarCliente : public QDialog
{
    Q_OBJECT
public:
    explicit TBuscarCliente(QWidget *parent = nullptr);
};

extern TBuscarCliente *BuscarCliente;
