#include "TfPeriodoCitado.h"

#include "Aplicacion.h"
#include "CentrarVentana.h"
#include "FechaEdit.h"
#include "TitleBand.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TfPeriodoCitado::TfPeriodoCitado(QWidget *parent)
    : BorderlessDialog(parent), Titulo(new TitleBand(QStringLiteral("periodo que corrige la nota"), this)),
      eDesde(new FechaEdit(this)), eHasta(new FechaEdit(this))
{
    setWindowTitle(QStringLiteral("periodo que corrige la nota"));
    eDesde->setObjectName(QStringLiteral("eDesde"));
    eHasta->setObjectName(QStringLiteral("eHasta"));
    auto *fechas = new QFormLayout;
    fechas->setContentsMargins(16, 12, 16, 12);
    fechas->addRow(new QLabel(QStringLiteral("Desde:"), this), eDesde);
    fechas->addRow(new QLabel(QStringLiteral("Hasta:"), this), eHasta);
    body()->addWidget(Titulo);
    body()->addLayout(fechas);
    resize(300, 130);
    for (FechaEdit *campo : {eDesde, eHasta})
        campo->installEventFilter(this);
}

void TfPeriodoCitado::Proponer(const QDate &fecha)
{
    eDesde->setDate(QDate(fecha.year(), fecha.month(), 1));
    eHasta->setDate(fecha);
}

QDate TfPeriodoCitado::Desde() const
{
    return eDesde->fecha().value_or(QDate());
}

QDate TfPeriodoCitado::Hasta() const
{
    return eHasta->fecha().value_or(QDate());
}

void TfPeriodoCitado::showEvent(QShowEvent *event)
{
    BorderlessDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    eDesde->setFocus();
}

bool TfPeriodoCitado::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (watched == eDesde)
                eHasta->setFocus();
            else
                Aceptar();
            return true;
        }
    }
    return BorderlessDialog::eventFilter(watched, event);
}

void TfPeriodoCitado::Aceptar()
{
    for (FechaEdit *campo : {eDesde, eHasta}) {
        if (const QString rechazo = campo->rechazo(); !rechazo.isEmpty() || !campo->fecha()) {
            MostrarMensaje(rechazo.isEmpty() ? QStringLiteral("Falta la fecha.") : rechazo, this);
            campo->setFocus();
            return;
        }
    }
    if (Desde() > Hasta()) {
        MostrarMensaje(QStringLiteral("El periodo empieza despues de terminar: \"Desde\" debe ser anterior a "
                                      "\"Hasta\"."),
                       this);
        eDesde->setFocus();
        return;
    }
    done(1);
}
