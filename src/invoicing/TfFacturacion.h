#pragma once

#include <QWidget>

class TitleBand;

// The voucher window of the invoicing program.
class TfFacturacion : public QWidget
{
    Q_OBJECT
public:
    explicit TfFacturacion(QWidget *parent = nullptr);

    TitleBand *titulo() const { return FTitulo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();

    TitleBand *FTitulo;
    bool FMostrada = false;
};

extern TfFacturacion *fFacturacion;
