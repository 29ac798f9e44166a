#pragma once

#include <QDialog>

class TFGrabando : public QDialog
{
    Q_OBJECT
public:
    explicit TFGrabando(QWidget *parent = nullptr);
};

extern TFGrabando *FGrabando;
