#include "CabeceraCliente.h"

#include "DatosCliente.h"
#include "Disposicion.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "Largos.h"
#include "NumeroEdit.h"

#include <QGroupBox>
#include <QRadioButton>

using namespace Disposicion;

CabeceraCliente::CabeceraCliente(Uso uso, QWidget *banda) : QWidget(banda)
{
    setObjectName(QStringLiteral("CabeceraCliente"));
    // From the band's top left corner, as far as the IVA group and the CUIT reach: the
    // fields keep the places they have on the band.
    setGeometry(0, 0, 710, 99);
    const bool consulta = uso == Uso::Consulta;
    // The query's captions end against their fields, the voucher's start at the band's edge;
    // the IVA group, branch and number differ by a few pixels too: each window keeps its look.
    const int xEtiqueta = consulta ? 0 : 4;
    const int anchoEtiqueta = consulta ? 56 : 52;
    const Qt::Alignment alineacion = consulta ? Qt::AlignRight : Qt::AlignLeft;
    Etiqueta(this, QStringLiteral("Cliente:"), xEtiqueta, 14, anchoEtiqueta, alineacion);
    eRazonSocial = Texto(this, "eRazonSocial", 58, 12, 275);
    Etiqueta(this, QStringLiteral("Direccion:"), consulta ? 0 : 2, 48, 56, alineacion);
    eDireccion = Texto(this, "eDireccion", 58, 46, 275);
    Etiqueta(this, QStringLiteral("CUIT:"), xEtiqueta, 80, anchoEtiqueta, alineacion);
    eCUIT = Texto(this, "eCUIT", 58, 78, 101);
    Etiqueta(this, QStringLiteral("Telefono:"), 170, 80, 54);
    eTelefono = Texto(this, "eTelefono", 226, 78, 107);
    // What is typed fits the column it is stored in.
    eRazonSocial->setMaxLength(Largo::RazonSocial);
    if (consulta) {
        // They only show the chosen customer.
        for (FlatEdit *campo : {eDireccion, eCUIT, eTelefono}) {
            campo->setReadOnly(true);
            campo->setEnabled(false);
        }
    } else {
        eCUIT->setMaxLength(Largo::Cuit);
        eTelefono->setMaxLength(Largo::Telefono);
    }

    eIVA = Ubicar(new QGroupBox(QStringLiteral("IVA"), this), 340, 0, 370, consulta ? 33 : 42);
    eIVA->setObjectName(QStringLiteral("eIVA"));
    eIVA->setAutoFillBackground(true);
    Botones(eIVA, {"Inscripto", "No Inscrip.", "C.Final", "Exento", "Monotributo"}, rbCategoria,
            Qt::Horizontal);
    if (consulta)
        eIVA->setEnabled(false);
    else
        // No Inscripto only comes with a chosen customer.
        rbCategoria[1]->setEnabled(false);

    CrearTipoYLetra();

    eSucursal = Numero(this, "eSucursal", NumeroEdit::Formato::Entero, 550, 46, consulta ? 36 : 40);
    eNroFactura = Numero(this, "eNroFactura", NumeroEdit::Formato::Entero, consulta ? 598 : 596, 46,
                         consulta ? 88 : 90);
}

void CabeceraCliente::CrearTipoYLetra()
{
    eTipoComprobante = Ubicar(new FlatPanel(QStringLiteral("Factura"), this), 350, 46, 124, 21);
    eTipoComprobante->setObjectName(QStringLiteral("eTipoComprobante"));
    QFont negrita = eTipoComprobante->font();
    negrita.setBold(true);
    eTipoComprobante->setFont(negrita);
    eTipoComprobante->setAlignment(Qt::AlignCenter);
    QPalette navy = eTipoComprobante->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    eTipoComprobante->setPalette(navy);

    // The letter is only shown: its buttons take neither the focus nor a click. They
    // stay enabled, since a disabled button is drawn in grey, its mark hard to tell.
    eTipo = Ubicar(new FlatPanel(QString(), this), 478, 46, 70, 21);
    eTipo->setObjectName(QStringLiteral("eTipo"));
    eTipoA = Ubicar(new QRadioButton(QStringLiteral("A"), eTipo), 1, 2, 34, 17);
    eTipoB = Ubicar(new QRadioButton(QStringLiteral("B"), eTipo), 35, 2, 34, 17);
    for (QRadioButton *letra : {eTipoA, eTipoB}) {
        letra->setFocusPolicy(Qt::NoFocus);
        letra->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

int CabeceraCliente::CategoriaMarcada() const
{
    return NumeroMarcado(rbCategoria, 5);
}

void CabeceraCliente::TomarCategoriaMarcada()
{
    FCategoriaIVA = CategoriaMarcada();
}

void CabeceraCliente::MostrarCategoria(int categoria)
{
    FCategoriaIVA = categoria;
    if (categoria >= 1 && categoria <= 5)
        rbCategoria[categoria - 1]->setChecked(true);
}

void CabeceraCliente::FijarLetra(int letra)
{
    FLetra = letra;
    (letra == Comprobante::LetraA ? eTipoA : eTipoB)->setChecked(true);
}

void CabeceraCliente::Llenar(const DatosCliente &cliente)
{
    FIdCuenta = cliente.idCuenta;
    eRazonSocial->setText(cliente.razonSocial);
    eCUIT->setText(cliente.cuit);
    // A category the buttons do not have shows as a clearing leaves it.
    const bool categoriaConocida = cliente.categoriaIVA >= 1 && cliente.categoriaIVA <= 5;
    MostrarCategoria(categoriaConocida ? cliente.categoriaIVA : 1);
    eDireccion->setText(cliente.direccion.value_or(QString()));
    eTelefono->setText(cliente.telefono.value_or(QString()));
    // The start of a long text says most: the street.
    for (FlatEdit *campo : {eDireccion, eTelefono})
        campo->setCursorPosition(0);
}

void CabeceraCliente::Limpiar()
{
    FIdCuenta = 0;
    FCategoriaIVA = 1;
    eSucursal->setValue(1);
    eNroFactura->setValue(0);
    for (FlatEdit *campo : {eRazonSocial, eDireccion, eCUIT, eTelefono})
        campo->clear();
    eTipoA->setChecked(true);
    rbCategoria[0]->setChecked(true);
}

void CabeceraCliente::Pintar(const QColor &normal, const QColor &foco)
{
    for (FlatEdit *campo : {eRazonSocial, eDireccion, eCUIT, eTelefono})
        campo->setColors(normal, foco);
    eTipo->setColor(normal);
    eTipoComprobante->setColor(normal);
    // The navy caption on the new customer's teal would hardly read: white there.
    const bool oscuro = normal.lightness() < 128;
    QPalette tipo = eTipoComprobante->palette();
    tipo.setColor(QPalette::WindowText, oscuro ? QColor(Qt::white) : QColor(0, 0, 128));
    eTipoComprobante->setPalette(tipo);
    for (QRadioButton *letra : {eTipoA, eTipoB}) {
        QPalette paleta = letra->palette();
        for (QPalette::ColorRole rol : {QPalette::WindowText, QPalette::ButtonText})
            paleta.setColor(rol, oscuro ? QColor(Qt::white) : QColor(Qt::black));
        letra->setPalette(paleta);
    }
    PintarFondo(eIVA, normal);
}
