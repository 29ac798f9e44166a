#pragma once

#include "BorderlessDialog.h"

class FlatButton;
class QLabel;
class TitleBand;

// Shows the number of the voucher just stored and asks whether to print it:
// "Confirma" closes with 1 (print), "Abandona" or Escape with -1 (do not print).
// The caller puts the number text into FlatPanel1 before showing it.
class TFGrabando : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TFGrabando(QWidget *parent = nullptr);

    void reject() override;

    TitleBand *Titulo;
    QLabel *FlatPanel1;
    FlatButton *FlatButton1;
    FlatButton *FlatButton2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FlatButton1Click();
    void FlatButton2Click();
};

extern TFGrabando *FGrabando;
