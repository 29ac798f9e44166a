#pragma once

#include <QWidget>

class TitleBand;

// The annulment window: lists the invoices in force, annuls and reissues them.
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
