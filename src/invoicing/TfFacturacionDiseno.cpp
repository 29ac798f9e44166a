// The layout of the voucher window: its bands, controls and field order.
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrillaTexto.h"
#include "NumeroEdit.h"
#include "TfFacturacion.h"
#include "TitleBand.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QColor FondoPaneles(235, 235, 235);

QWidget *panel(QWidget *padre, int alto)
{
    auto *nuevo = new QWidget(padre);
    nuevo->setFixedHeight(alto);
    nuevo->setAutoFillBackground(true);
    QPalette paleta = nuevo->palette();
    paleta.setColor(QPalette::Window, FondoPaneles);
    nuevo->setPalette(paleta);
    return nuevo;
}

template <class Control> Control *ubicar(Control *control, int x, int y, int ancho, int alto)
{
    control->setGeometry(x, y, ancho, alto);
    return control;
}

QLabel *etiqueta(QWidget *padre, const QString &texto, int x, int y, int ancho,
                 Qt::Alignment alineacion = Qt::AlignLeft)
{
    auto *nueva = ubicar(new QLabel(texto, padre), x, y, ancho, 17);
    nueva->setAlignment(alineacion | Qt::AlignVCenter);
    return nueva;
}

FlatEdit *texto(QWidget *padre, const char *nombre, int x, int y, int ancho)
{
    auto *campo = ubicar(new FlatEdit(padre), x, y, ancho, 21);
    campo->setObjectName(QString::fromLatin1(nombre));
    return campo;
}

NumeroEdit *numero(QWidget *padre, const char *nombre, NumeroEdit::Formato formato, int x, int y, int ancho,
                   int alto = 21)
{
    auto *campo = ubicar(new NumeroEdit(formato, padre), x, y, ancho, alto);
    campo->setObjectName(QString::fromLatin1(nombre));
    campo->setColor(FondoPaneles);
    return campo;
}

FlatPanel *total(QWidget *padre, const char *nombre, int x, int y)
{
    auto *caption = ubicar(new FlatPanel(QStringLiteral("0,00"), padre), x, y, 138, 20);
    caption->setObjectName(QString::fromLatin1(nombre));
    caption->setFont(GrillaTexto::FuenteFija());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

// A row of radio buttons in a group; only the checked one takes the focus order.
void botones(QGroupBox *grupo, std::initializer_list<const char *> titulos, QRadioButton **destino,
             Qt::Orientation orientacion)
{
    QBoxLayout *disposicion = orientacion == Qt::Horizontal
                                  ? static_cast<QBoxLayout *>(new QHBoxLayout(grupo))
                                  : new QVBoxLayout(grupo);
    if (orientacion == Qt::Horizontal) {
        disposicion->setContentsMargins(4, 0, 2, 0);
        disposicion->setSpacing(0);
    } else {
        disposicion->setContentsMargins(6, 2, 4, 2);
        disposicion->setSpacing(2);
    }
    for (const char *titulo : titulos) {
        auto *boton = new QRadioButton(QString::fromLatin1(titulo), grupo);
        boton->setFocusPolicy(Qt::StrongFocus);
        disposicion->addWidget(boton);
        *destino++ = boton;
    }
}

} // namespace

void TfFacturacion::CrearControles()
{
    QFont letra = font();
    letra.setPointSize(8);
    setFont(letra);
    auto *bandas = new QVBoxLayout(this);
    bandas->setContentsMargins(0, 0, 0, 0);
    bandas->setSpacing(0);
    bandas->addWidget(FTitulo);
    Panel1 = panel(this, 109);
    bandas->addWidget(Panel1);
    LineasFac = new GrillaTexto(8, 24, this);
    LineasFac->setObjectName(QStringLiteral("LineasFac"));
    const int anchos[] = {60, 64, 248, 88, 64, 74, 88, 64};
    for (int col = 0; col < 8; ++col)
        LineasFac->setColumnWidth(col, anchos[col]);
    LineasFac->verticalHeader()->setDefaultSectionSize(18);
    // The article id travels with its line to the save; the operator neither sees nor types it.
    LineasFac->setColumnHidden(7, true);
    bandas->addWidget(LineasFac, 1);
    Panel2 = panel(this, 266);
    bandas->addWidget(Panel2);
    CrearEncabezado();
    CrearPie();
    OrdenDeCampos();
}

void TfFacturacion::CrearEncabezado()
{
    etiqueta(Panel1, QStringLiteral("Cliente:"), 4, 14, 52);
    eRazonSocial = texto(Panel1, "eRazonSocial", 58, 12, 275);
    etiqueta(Panel1, QStringLiteral("Direccion:"), 4, 48, 54);
    eDireccion = texto(Panel1, "eDireccion", 58, 46, 275);
    etiqueta(Panel1, QStringLiteral("CUIT:"), 4, 80, 52);
    eCUIT = texto(Panel1, "eCUIT", 58, 78, 101);
    etiqueta(Panel1, QStringLiteral("Telefono:"), 170, 80, 54);
    eTelefono = texto(Panel1, "eTelefono", 226, 78, 107);

    eIVA = ubicar(new QGroupBox(QStringLiteral("IVA"), Panel1), 350, 0, 358, 42);
    eIVA->setObjectName(QStringLiteral("eIVA"));
    eIVA->setAutoFillBackground(true);
    botones(eIVA, {"Inscripto", "No Inscrip.", "C.Final", "Exento", "Monotributo"}, rbCategoria,
            Qt::Horizontal);
    // No Inscripto only comes with a chosen customer.
    rbCategoria[1]->setEnabled(false);

    eTipoComprobante = ubicar(new FlatPanel(QStringLiteral("Factura"), Panel1), 350, 46, 130, 21);
    eTipoComprobante->setObjectName(QStringLiteral("eTipoComprobante"));
    QFont negrita = eTipoComprobante->font();
    negrita.setBold(true);
    eTipoComprobante->setFont(negrita);
    eTipoComprobante->setAlignment(Qt::AlignCenter);
    QPalette navy = eTipoComprobante->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    eTipoComprobante->setPalette(navy);
    eTipoComprobante->setCursor(Qt::PointingHandCursor);

    // The letter is only shown: its buttons never take the focus.
    eTipo = ubicar(new FlatPanel(QString(), Panel1), 486, 46, 58, 21);
    eTipo->setObjectName(QStringLiteral("eTipo"));
    eTipoA = ubicar(new QRadioButton(QStringLiteral("A"), eTipo), 4, 2, 26, 17);
    eTipoB = ubicar(new QRadioButton(QStringLiteral("B"), eTipo), 31, 2, 26, 17);
    for (QRadioButton *letra : {eTipoA, eTipoB})
        letra->setFocusPolicy(Qt::NoFocus);
    eTipo->setEnabled(false);

    eSucursal = numero(Panel1, "eSucursal", NumeroEdit::Formato::Entero, 550, 46, 40);
    eNroFactura = numero(Panel1, "eNroFactura", NumeroEdit::Formato::Entero, 596, 46, 90);
    eFecha = ubicar(new FechaEdit(Panel1), 350, 78, 100, 21);
    eFecha->setObjectName(QStringLiteral("eFecha"));
    eFecha->setColor(FondoPaneles);
    etiqueta(Panel1, QStringLiteral("Desc.%:"), 456, 80, 42);
    eDescuento = numero(Panel1, "eDescuento", NumeroEdit::Formato::Decimal, 500, 78, 40);
    etiqueta(Panel1, QStringLiteral("Vend.:"), 546, 80, 34);
    eVendedor = texto(Panel1, "eVendedor", 580, 78, 106);
}

void TfFacturacion::CrearPie()
{
    auto *observaciones = ubicar(new QGroupBox(QStringLiteral("Observaciones"), Panel2), 8, 2, 400, 68);
    Linea1 = texto(observaciones, "Linea1", 8, 18, 384);
    Linea2 = texto(observaciones, "Linea2", 8, 42, 384);

    ePago = ubicar(new QGroupBox(QStringLiteral("Forma de pago"), Panel2), 8, 72, 120, 88);
    ePago->setObjectName(QStringLiteral("ePago"));
    ePago->setAutoFillBackground(true);
    botones(ePago, {"Contado", "Cta.Cte.", "Tarjeta"}, rbPago, Qt::Vertical);

    auto *tarjeta = ubicar(new QGroupBox(QStringLiteral("Tarjeta"), Panel2), 136, 72, 272, 88);
    eTarjeta = texto(tarjeta, "eTarjeta", 8, 22, 256);
    etiqueta(tarjeta, QStringLiteral("Cupon"), 8, 56, 40);
    eCupon = texto(tarjeta, "eCupon", 52, 54, 212);

    PTotal = ubicar(new FlatPanel(QStringLiteral("$0,00"), Panel2), 8, 166, 400, 42);
    PTotal->setObjectName(QStringLiteral("PTotal"));
    QFont grande = PTotal->font();
    grande.setPointSize(20);
    grande.setBold(true);
    PTotal->setFont(grande);
    PTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette azul = PTotal->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    PTotal->setPalette(azul);

    FlatButton1 = ubicar(new QPushButton(QStringLiteral("Confirma"), Panel2), 8, 214, 105, 27);
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton2 = ubicar(new QPushButton(QStringLiteral("Abandona"), Panel2), 120, 214, 105, 27);
    FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
    // Enter on a focused button presses it.
    for (QPushButton *boton : {FlatButton1, FlatButton2})
        boton->setAutoDefault(true);

    const Qt::Alignment derecha = Qt::AlignRight;
    etiqueta(Panel2, QStringLiteral("Sub Total:"), 420, 6, 140, derecha);
    PSubTotal = total(Panel2, "PSubTotal", 566, 4);
    eRecibo = numero(Panel2, "eRecibo", NumeroEdit::Formato::Moneda, 566, 4, 138, 20);
    etiqueta(Panel2, QStringLiteral("Descuento:"), 420, 32, 70, derecha);
    eDescG = numero(Panel2, "eDescG", NumeroEdit::Formato::Decimal, 494, 30, 48, 20);
    etiqueta(Panel2, QStringLiteral("%"), 545, 32, 14);
    PDescTot = total(Panel2, "PDescTot", 566, 30);
    etiqueta(Panel2, QStringLiteral("Recargo:"), 420, 58, 70, derecha);
    eRecarG = numero(Panel2, "eRecarG", NumeroEdit::Formato::Decimal, 494, 56, 48, 20);
    etiqueta(Panel2, QStringLiteral("%"), 545, 58, 14);
    PRecargo = total(Panel2, "PRecargo", 566, 56);
    etiqueta(Panel2, QStringLiteral("Sub Total:"), 420, 84, 140, derecha);
    PSubTotal1 = total(Panel2, "PSubTotal1", 566, 82);
    etiqueta(Panel2, QStringLiteral("IVA Inscr.:"), 420, 110, 140, derecha);
    PIVAI = total(Panel2, "PIVAI", 566, 108);
    etiqueta(Panel2, QStringLiteral("IVA NO Inscr.:"), 420, 136, 140, derecha);
    PIVANOI = total(Panel2, "PIVANOI", 566, 134);

    Panel3 = ubicar(
        new QLabel(QStringLiteral("[Control] Ayuda de clientes   |   [Control+T] Tipo de comprobante   "
                                  "|   [F10] Impresoras"),
                   Panel2),
        0, 246, 712, 20);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel3->setIndent(6);
}

// Enter and Tab follow this order; the window skips what cannot take part at the moment.
void TfFacturacion::OrdenDeCampos()
{
    QList<QWidget *> orden{eRazonSocial, eDireccion, eCUIT, eTelefono};
    for (QRadioButton *boton : rbCategoria)
        orden << boton;
    orden << eSucursal << eNroFactura << eFecha << eDescuento << eVendedor << LineasFac << Linea1 << Linea2;
    for (QRadioButton *boton : rbPago)
        orden << boton;
    orden << eTarjeta << eCupon << eRecibo << eDescG << eRecarG << FlatButton1 << FlatButton2;
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}
