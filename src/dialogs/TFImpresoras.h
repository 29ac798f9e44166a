#pragma once

#include <QDialog>

class TFImpresoras : public QDialog
{
    Q_OBJECT
public:
    explicit TFImpresoras(QWidget *parent = nullptr);
};

extern TFImpresoras *FImpresoras;
