#pragma once

#include "BorderlessDialog.h"

#include <QDate>

class FechaEdit;
class TitleBand;

// The period a debit or credit note corrects when it cites no single invoice:
// "Desde" and "Hasta", proposed from the first of the month to the note's date.
// Enter goes from "Desde" to "Hasta" and there accepts (1) when both are dates and
// "Desde" is not after "Hasta"; Escape gives -1.
class TfPeriodoCitado : public BorderlessDialog
{
    Q_OBJECT
public:
    explicit TfPeriodoCitado(QWidget *parent = nullptr);

    // Proposes the month of `fecha` up to it.
    void Proponer(const QDate &fecha);
    QDate Desde() const;
    QDate Hasta() const;

    TitleBand *Titulo;
    FechaEdit *eDesde;
    FechaEdit *eHasta;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Aceptar();
};
