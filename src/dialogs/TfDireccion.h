#pragma once

#include "DireccionCliente.h"

#include <QDialog>

class FlatButton;
class QComboBox;
class QLineEdit;
class TitleBand;

// The postal address of a new customer. The dialog only collects it: the
// voucher window presets it for each new voucher and reads it after the dialog
// closes; the texts stay between uses because the dialog is only hidden.
class TfDireccion : public QDialog
{
    Q_OBJECT
public:
    explicit TfDireccion(QWidget *parent = nullptr);

    // The address as the fields hold it now.
    DireccionCliente Direccion() const;
    // The address every new customer starts from.
    void Preestablecer();

    TitleBand *Titulo;
    QComboBox *mTipoDeDireccion;
    QLineEdit *mCalle;
    QLineEdit *mNro;
    QLineEdit *mPisoDpto;
    QLineEdit *mCP;
    QLineEdit *mLocalidad;
    QComboBox *mProvincia;
    QLineEdit *mPais;
    FlatButton *FlatButton1;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FlatButton1Click();
};

extern TfDireccion *fDireccion;
