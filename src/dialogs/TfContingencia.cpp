#include "TfContingencia.h"

#include "CentrarVentana.h"
#include "TitleBand.h"

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

TfContingencia::TfContingencia(QWidget *parent)
    : BorderlessDialog(parent), Titulo(new TitleBand(QStringLiteral("ARCA no responde"), this)),
      lExplicacion(new QLabel(this)), lOpciones(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("ARCA no responde"));
    lExplicacion->setObjectName(QStringLiteral("lExplicacion"));
    lOpciones->setObjectName(QStringLiteral("lOpciones"));
    lExplicacion->setWordWrap(true);
    lExplicacion->setContentsMargins(16, 12, 16, 4);
    auto *pie = new QLabel(QStringLiteral("<Flechas> Elige  <Enter> Confirma"), this);
    pie->setContentsMargins(16, 4, 16, 12);
    body()->addWidget(Titulo);
    body()->addWidget(lExplicacion);
    body()->addWidget(lOpciones);
    body()->addWidget(pie);
    resize(520, 340);
    lOpciones->installEventFilter(this);
}

void TfContingencia::Ofrecer(const QString &explicacion, const QList<OpcionContingencia> &opciones)
{
    FOpciones = opciones;
    FElegida = EleccionContingencia::Esperar;
    lExplicacion->setText(explicacion);
    lOpciones->clear();
    for (const OpcionContingencia &o : opciones)
        lOpciones->addItem(o.texto);
    lOpciones->setCurrentRow(0);
}

void TfContingencia::showEvent(QShowEvent *event)
{
    BorderlessDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    lOpciones->setFocus();
}

bool TfContingencia::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lOpciones && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            const int fila = lOpciones->currentRow();
            if (fila >= 0 && fila < FOpciones.size()) {
                FElegida = FOpciones[fila].eleccion;
                done(1);
            }
            return true;
        }
    }
    return BorderlessDialog::eventFilter(watched, event);
}

void TfContingencia::reject()
{
    // Leaving without a choice is waiting, and only where waiting is allowed.
    if (std::none_of(FOpciones.cbegin(), FOpciones.cend(),
                     [](const OpcionContingencia &o) { return o.eleccion == EleccionContingencia::Esperar; }))
        return;
    FElegida = EleccionContingencia::Esperar;
    BorderlessDialog::reject();
}
