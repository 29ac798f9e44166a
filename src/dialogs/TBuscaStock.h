#pragma once

#include <QDialog>

class TBuscaStock : public QDialog
{
    Q_OBJECT
public:
    explicit TBuscaStock(QWidget *parent = nullptr);
};

extern TBuscaStock *BuscaStock;
