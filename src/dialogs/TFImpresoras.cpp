#include "TFImpresoras.h"

#include "Aplicacion.h"
#include "CentrarVentana.h"
#include "FlatButton.h"
#include "IniFile.h"
#include "InstalledPrinters.h"
#include "Plataforma.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QShowEvent>
#include <QVBoxLayout>

TFImpresoras *FImpresoras = nullptr;

namespace {

const QString ClaveA = QStringLiteral("A");
const QString ClaveB = QStringLiteral("B");

QListWidget *listaDeImpresoras(const QString &marco, QWidget *padre, QHBoxLayout *fila)
{
    auto *caja = new QGroupBox(marco, padre);
    auto *lista = new QListWidget(caja);
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *dentro = new QVBoxLayout(caja);
    dentro->addWidget(lista);
    fila->addWidget(caja);
    return lista;
}

// Selects the printer at a position; a position outside the list selects nothing.
void Seleccionar(QListWidget *lista, qint64 posicion)
{
    lista->clearSelection();
    if (posicion >= 0 && posicion < lista->count())
        lista->setCurrentRow(static_cast<int>(posicion), QItemSelectionModel::ClearAndSelect);
    else
        lista->setCurrentRow(-1);
}

qint64 Seleccionada(const QListWidget *lista)
{
    const QModelIndexList filas = lista->selectionModel()->selectedIndexes();
    return filas.isEmpty() ? -1 : filas.first().row();
}

} // namespace

TFImpresoras::TFImpresoras(QWidget *parent)
    : QDialog(parent), FlatButton1(new FlatButton(QStringLiteral("Confirma"), this)),
      FlatButton2(new FlatButton(QStringLiteral("Abandona"), this))
{
    setWindowTitle(QStringLiteral("Seleccion de impresoras"));
    setModal(true);
    auto *cuerpo = new QVBoxLayout(this);
    auto *listas = new QHBoxLayout;
    ListBox1 = listaDeImpresoras(QStringLiteral(" Impresora Comprobante A "), this, listas);
    ListBox2 = listaDeImpresoras(QStringLiteral(" Impresora Comprobante B "), this, listas);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(FlatButton1);
    botones->addWidget(FlatButton2);
    cuerpo->addLayout(listas, 1);
    cuerpo->addLayout(botones);
    resize(520, 260);

    connect(FlatButton1, &QPushButton::clicked, this, &TFImpresoras::FlatButton1Click);
    connect(FlatButton2, &QPushButton::clicked, this, &TFImpresoras::FlatButton2Click);
}

QString TFImpresoras::Archivo()
{
    return Plataforma::rutaArchivoSistema(QStringLiteral("Impresoras.ini"));
}

QString TFImpresoras::Revisar()
{
    const IniFile ini(Archivo());
    if (!ini.problema().isEmpty())
        return ini.problema() +
               QStringLiteral("\nLas facturas se imprimen en la impresora predeterminada hasta "
                              "que se asignen las impresoras de nuevo con F10.");
    QStringList malas;
    for (const QString &clave : {ClaveA, ClaveB}) {
        const QString valor = ini.readString(Seccion(), clave, QString());
        if (!valor.isEmpty() && !IniFile::parseInteger(valor))
            malas << QStringLiteral("%1=%2").arg(clave, valor);
    }
    if (malas.isEmpty())
        return QString();
    const QString cuales = malas.size() == 1
                               ? QStringLiteral("%1 no es la posicion de una impresora y se ignora")
                               : QStringLiteral("%1 no son posiciones de impresoras y se ignoran");
    return QStringLiteral("En el archivo %1, seccion [%2]: %3.\nEsas facturas se imprimen en la impresora "
                          "predeterminada hasta que se asignen las impresoras de nuevo con F10.")
        .arg(ini.path(), Seccion(), cuales.arg(malas.join(QStringLiteral(" y "))));
}

void TFImpresoras::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    FormShow();
}

void TFImpresoras::FormShow()
{
    const IniFile ini(Archivo());
    const QStringList impresoras = InstalledPrinters::names();
    for (QListWidget *lista : {ListBox1, ListBox2}) {
        lista->clear();
        lista->addItems(impresoras);
    }
    Seleccionar(ListBox1, ini.readInteger(Seccion(), ClaveA, -1));
    Seleccionar(ListBox2, ini.readInteger(Seccion(), ClaveB, -1));
    ListBox1->setFocus();
}

void TFImpresoras::FlatButton1Click()
{
    IniFile ini(Archivo());
    ini.writeInteger(Seccion(), ClaveA, Seleccionada(ListBox1));
    ini.writeInteger(Seccion(), ClaveB, Seleccionada(ListBox2));
    if (QString motivo; !ini.save(&motivo)) {
        // The assignment is not lost: the dialog stays open for another try or "Abandona".
        MostrarMensaje(QStringLiteral("No se pudo guardar la asignacion de impresoras.\n") + motivo, this);
        return;
    }
    accept();
}

void TFImpresoras::FlatButton2Click()
{
    reject();
}
