#pragma once

#include "BorderlessDialog.h"

class FlatButton;
class QLabel;
class TitleBand;

// Shows the number of the voucher just stored and asks whether to print it:
// "Confirma" closes with Imprime, "Abandona" or Escape with NoImprime, and the end of
// the run (logout, shutdown) with SinRespuesta. The caller puts the number text into
// FlatPanel1 before showing it.
class TFGrabando : public BorderlessDialog
{
    Q_OBJECT
public:
    // SinRespuesta is also what a wait ended without any answer gives.
    enum Respuesta
    {
        NoImprime = -1,
        SinRespuesta = 0,
        Imprime = 1,
    };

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
