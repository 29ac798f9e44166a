#include "TfDireccion.h"

#include "Aplicacion.h"
#include "CentrarVentana.h"
#include "DbError.h"
#include "FlatButton.h"
#include "FlatEdit.h"
#include "TitleBand.h"
#include "TmFacturacion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TfDireccion *fDireccion = nullptr;

namespace {

// The address columns hold 50 characters: a longer text could not be stored.
constexpr int LargoMaximo = 50;

QLineEdit *campo(QWidget *padre)
{
    auto *edit = new FlatEdit(padre);
    edit->setMaxLength(LargoMaximo);
    return edit;
}

QComboBox *lista(QWidget *padre)
{
    auto *combo = new QComboBox(padre);
    combo->setEditable(true);
    // Enter must never turn the typed text into an entry of the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(5);
    combo->lineEdit()->setMaxLength(LargoMaximo);
    return combo;
}

// New entries for a combo box whose typed text, in the list or not, stays as it was.
void ReemplazarEntradas(QComboBox *combo, const QStringList &entradas)
{
    const QString texto = combo->currentText();
    combo->clear();
    combo->addItems(entradas);
    combo->setCurrentIndex(combo->findText(texto));
    combo->setEditText(texto);
}

} // namespace

TfDireccion::TfDireccion(QWidget *parent)
    : QDialog(parent), Titulo(new TitleBand(QStringLiteral("Direccion"), this)),
      mTipoDeDireccion(lista(this)), mCalle(campo(this)), mNro(campo(this)), mPisoDpto(campo(this)),
      mCP(campo(this)), mLocalidad(campo(this)), mProvincia(lista(this)), mPais(campo(this)),
      FlatButton1(new FlatButton(QStringLiteral("Aceptar"), this))
{
    setWindowTitle(QStringLiteral("fDireccion"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::white);
    setPalette(paleta);

    mTipoDeDireccion->setObjectName(QStringLiteral("mTipoDeDireccion"));
    mCalle->setObjectName(QStringLiteral("mCalle"));
    mNro->setObjectName(QStringLiteral("mNro"));
    mPisoDpto->setObjectName(QStringLiteral("mPisoDpto"));
    mCP->setObjectName(QStringLiteral("mCP"));
    mLocalidad->setObjectName(QStringLiteral("mLocalidad"));
    mProvincia->setObjectName(QStringLiteral("mProvincia"));
    mPais->setObjectName(QStringLiteral("mPais"));
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));

    auto *campos = new QGridLayout;
    campos->setContentsMargins(12, 12, 12, 12);
    campos->setHorizontalSpacing(8);
    campos->setVerticalSpacing(6);
    auto poner = [&](int fila, int columna, const QString &rotulo, QWidget *control) {
        auto *etiqueta = new QLabel(rotulo, this);
        etiqueta->setBuddy(control);
        campos->addWidget(etiqueta, fila, columna * 2, Qt::AlignRight);
        campos->addWidget(control, fila, columna * 2 + 1);
    };
    poner(0, 0, QStringLiteral("Tipo de dirección:"), mTipoDeDireccion);
    poner(1, 0, QStringLiteral("Calle:"), mCalle);
    poner(2, 0, QStringLiteral("Nro.:"), mNro);
    poner(3, 0, QStringLiteral("Piso/Dpto.:"), mPisoDpto);
    poner(0, 1, QStringLiteral("Código postal:"), mCP);
    poner(1, 1, QStringLiteral("Localidad:"), mLocalidad);
    poner(2, 1, QStringLiteral("Provincia:"), mProvincia);
    poner(3, 1, QStringLiteral("País:"), mPais);
    campos->setColumnMinimumWidth(1, 190);
    campos->setColumnMinimumWidth(3, 190);
    campos->addWidget(FlatButton1, 4, 3, Qt::AlignRight);

    auto *cuerpo = new QVBoxLayout(this);
    cuerpo->setContentsMargins(0, 0, 0, 0);
    cuerpo->setSpacing(0);
    cuerpo->addWidget(Titulo);
    cuerpo->addLayout(campos);

    // Enter and Tab visit the fields in this order, ending on the button.
    const QList<QWidget *> orden{mTipoDeDireccion, mCalle,     mNro,  mPisoDpto,  mCP,
                                 mLocalidad,       mProvincia, mPais, FlatButton1};
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    for (qsizetype i = 0; i + 1 < orden.size(); ++i)
        orden[i]->installEventFilter(this);
    for (QComboBox *combo : {mTipoDeDireccion, mProvincia})
        combo->lineEdit()->installEventFilter(this);

    connect(FlatButton1, &QPushButton::clicked, this, &TfDireccion::FlatButton1Click);
}

DireccionCliente TfDireccion::Direccion() const
{
    return {mTipoDeDireccion->currentText(),
            mCalle->text(),
            mNro->text(),
            mPisoDpto->text(),
            mCP->text(),
            mLocalidad->text(),
            mProvincia->currentText(),
            mPais->text()};
}

void TfDireccion::Preestablecer()
{
    mTipoDeDireccion->setCurrentText(QStringLiteral("Comercial"));
    mCalle->clear();
    mNro->clear();
    mPisoDpto->clear();
    mLocalidad->setText(QStringLiteral("Mar del Plata"));
    mCP->setText(QStringLiteral("7600"));
    mProvincia->setCurrentText(QStringLiteral("Buenos Aires"));
    mPais->setText(QStringLiteral("Argentina"));
}

void TfDireccion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    FormShow();
    mTipoDeDireccion->setFocus();
}

void TfDireccion::FormShow()
{
    if (!mFacturacion)
        return;
    try {
        ReemplazarEntradas(mTipoDeDireccion,
                           mFacturacion->CargarLista(QStringLiteral("Tipos de direcciones")));
        ReemplazarEntradas(mProvincia, mFacturacion->CargarLista(QStringLiteral("Provincias")));
    } catch (const DbError &error) {
        // Without the lists the fields still take typed text.
        MostrarMensaje(error.message(), this);
    }
}

bool TfDireccion::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfDireccion::FlatButton1Click()
{
    accept();
}
