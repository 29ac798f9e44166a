#include "TfFacturacion.h"

#include "TitleBand.h"
#include "TmFacturacion.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfFacturacion *fFacturacion = nullptr;

TfFacturacion::TfFacturacion(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FTitulo(new TitleBand(QString(), this))
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setFixedSize(965, 479);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FTitulo);
    layout->addStretch();
    connect(FTitulo->addCloseButton(), &QPushButton::clicked, this, &QWidget::close);
    FormCreate();
}

void TfFacturacion::FormCreate() {}

void TfFacturacion::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FMostrada) {
        FMostrada = true;
        FormShow();
    }
}

void TfFacturacion::FormShow()
{
    mFacturacion->RecargarEmpresa();
    const QString empresa = mFacturacion->qEmpresa.field(QStringLiteral("RAZONSOCIAL")).toString();
    setWindowTitle(empresa + QStringLiteral(" - ") + windowTitle());
    FTitulo->setTitle(windowTitle());
    if (const QScreen *pantalla = screen())
        move((pantalla->geometry().width() - width()) / 2, (pantalla->geometry().height() - height()) / 2);
}
