#pragma once

#include "BorderlessDialog.h"
#include "OpcionesContingencia.h"

class QLabel;
class QListWidget;
class TitleBand;

// Confirma found ARCA unreachable: the reason and the ways out the installation
// allows and the voucher can take (OpcionesContingencia). Arrows choose, Enter
// accepts (1); Escape is waiting, when waiting is among them, and otherwise does
// nothing: the operator must choose.
class TfContingencia : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TfContingencia(QWidget *parent = nullptr);

    void Ofrecer(const QString &explicacion, const QList<OpcionContingencia> &opciones);
    EleccionContingencia Elegida() const { return FElegida; }

    TitleBand *Titulo;
    QLabel *lExplicacion;
    QListWidget *lOpciones;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<OpcionContingencia> FOpciones;
    EleccionContingencia FElegida = EleccionContingencia::Esperar;
};
