#pragma once

#include <QDialog>

class TfVendedores : public QDialog
{
    Q_OBJECT
public:
    explicit TfVendedores(QWidget *parent = nullptr);
};

extern TfVendedores *fVendedores;
