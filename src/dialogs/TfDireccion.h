#pragma once

#include <QDialog>

class TfDireccion : public QDialog
{
    Q_OBJECT
public:
    explicit TfDireccion(QWidget *parent = nullptr);
};

extern TfDireccion *fDireccion;
