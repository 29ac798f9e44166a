#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

class TfDireccion : public QDialog
{
    Q_OBJECT
public:
    explicit TfDireccion(QWidget *parent = nullptr);

    QComboBox *mTipoDeDireccion = [this] {
        auto *tipo = new QComboBox(this);
        tipo->setEditable(true);
        return tipo;
    }();
    QLineEdit *mCalle = new QLineEdit(this);
    QLineEdit *mNro = new QLineEdit(this);
    QLineEdit *mPisoDpto = new QLineEdit(this);
    QLineEdit *mCP = new QLineEdit(this);
    QLineEdit *mLocalidad = new QLineEdit(this);
    QComboBox *mProvincia = [this] {
        auto *provincia = new QComboBox(this);
        provincia->setEditable(true);
        return provincia;
    }();
    QLineEdit *mPais = new QLineEdit(this);
};

extern TfDireccion *fDireccion;
