#include "TFGrabando.h"

#include "Aplicacion.h"
#include "CentrarVentana.h"
#include "FlatButton.h"
#include "TitleBand.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TFGrabando *FGrabando = nullptr;

TFGrabando::TFGrabando(QWidget *parent)
    : BorderlessDialog(parent), Titulo(new TitleBand(QStringLiteral("impresion de factura"), this)),
      FlatPanel1(new QLabel(this)), FlatButton1(new FlatButton(QStringLiteral("Confirma"), this)),
      FlatButton2(new FlatButton(QStringLiteral("Abandona"), this))
{
    setWindowTitle(QStringLiteral("impresion de factura"));
    FlatPanel1->setObjectName(QStringLiteral("FlatPanel1"));
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton2->setObjectName(QStringLiteral("FlatButton2"));

    FlatPanel1->setAlignment(Qt::AlignCenter);
    FlatPanel1->setMinimumHeight(56);
    FlatPanel1->setStyleSheet(QStringLiteral("QLabel { color: blue; background: white;"
                                             " border: 1px solid rgb(128, 128, 128); }"));
    QFont letra = FlatPanel1->font();
    letra.setPointSize(20);
    letra.setBold(true);
    FlatPanel1->setFont(letra);

    // Only "Confirma" takes the focus, so Enter prints and nothing else can be pressed by accident.
    FlatButton2->setFocusPolicy(Qt::NoFocus);
    FlatButton2->setAutoDefault(false);
    FlatButton1->setDefault(true);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(FlatButton1);
    botones->addWidget(FlatButton2);
    botones->addStretch();
    auto *contenido = new QVBoxLayout;
    contenido->setContentsMargins(16, 12, 16, 12);
    contenido->setSpacing(12);
    contenido->addWidget(FlatPanel1);
    contenido->addLayout(botones);
    body()->addWidget(Titulo);
    body()->addLayout(contenido);
    resize(380, 180);

    connect(FlatButton1, &QPushButton::clicked, this, &TFGrabando::FlatButton1Click);
    connect(FlatButton2, &QPushButton::clicked, this, &TFGrabando::FlatButton2Click);
}

void TFGrabando::showEvent(QShowEvent *event)
{
    BorderlessDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    FlatButton1->setFocus();
}

void TFGrabando::FlatButton1Click()
{
    done(Imprime);
}

void TFGrabando::FlatButton2Click()
{
    done(NoImprime);
}

// Closing the window any other way means "do not print"; closed because the run ends,
// the operator did not answer, and the caller keeps a note of the invoice.
void TFGrabando::reject()
{
    done(Aplicacion::terminando() ? SinRespuesta : NoImprime);
}
