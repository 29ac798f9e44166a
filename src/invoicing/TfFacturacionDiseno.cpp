// The layout of the voucher window: its bands, controls and field order.
#include "Disposicion.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrillaLineas.h"
#include "GrillaTexto.h"
#include "Largos.h"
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

namespace Vantero {

using namespace Disposicion;

// Builds the window's controls once and leaves them in the members that the rest of the class
// reads and writes. A header panel, the grid of lines and a foot panel are stacked in that order.
// The panels have to exist before CrearEncabezado and CrearPie run, since both parent their
// controls to them, and the field order comes last because it links controls from all three bands.
// Inside the panels positions are fixed pixels, so moving or widening a control means checking its
// neighbours.
void TfFacturacion::CrearControles()
{
    QVBoxLayout *bandas = CrearBandas();
    Panel1 = Panel(this, 109);
    bandas->addWidget(Panel1);
    LineasFac = new GrillaTexto(GrillaLineas::Columnas, GrillaLineas::Filas, this);
    LineasFac->setObjectName(QStringLiteral("LineasFac"));
    // One width per column, in the grid's column order. A column added to GrillaLineas without a
    // width here would get 0 and not be seen.
    const int anchos[GrillaLineas::Columnas] = {60, 64, 248, 88, 64, 74, 88, 64};
    for (int col = 0; col < GrillaLineas::Columnas; ++col)
        LineasFac->setColumnWidth(col, anchos[col]);
    LineasFac->verticalHeader()->setDefaultSectionSize(18);
    // The article id travels with its line to the save; the operator neither sees nor types it.
    LineasFac->setColumnHidden(GrillaLineas::IdArticulo, true);
    // Code and description no longer than the columns they are looked up in and stored in.
    LineasFac->setLargoMaximo(GrillaLineas::Codigo, Largo::CodigoArticulo);
    LineasFac->setLargoMaximo(GrillaLineas::Detalle, Largo::DetalleLinea);
    // Only the lines have a stretch factor, so extra window height goes to the grid and not to the
    // panels.
    bandas->addWidget(LineasFac, 1);
    Panel2 = Panel(this, 266);
    bandas->addWidget(Panel2);
    CrearEncabezado();
    CrearPie();
    OrdenDeCampos();
}

void TfFacturacion::CrearEncabezado()
{
    // The shared header comes first: the statement below and OrdenDeCampos reach its fields
    // through Cabecera().
    CrearCabecera(CabeceraCliente::Uso::Comprobante, Panel1);
    // A click on the caption cycles the type here.
    Cabecera()->TipoComprobante()->setCursor(Qt::PointingHandCursor);

    // These three fields share one row with no slack: the discount's caption runs from 453 to 499
    // and its field starts at 500; the salesperson's caption runs from 543 to 580, where its field
    // starts.
    eFecha = Ubicar(new FechaEdit(Panel1), 350, 78, 100, 21);
    eFecha->setObjectName(QStringLiteral("eFecha"));
    eFecha->setColor(FondoPaneles());
    Etiqueta(Panel1, QStringLiteral("Desc.%:"), 453, 80, 46);
    eDescuento = Numero(Panel1, "eDescuento", NumeroEdit::Formato::Decimal, 500, 78, 40);
    Etiqueta(Panel1, QStringLiteral("Vend.:"), 543, 80, 37);
    eVendedor = Texto(Panel1, "eVendedor", 580, 78, 106);
}

void TfFacturacion::CrearPie()
{
    auto *observaciones = Ubicar(new QGroupBox(QStringLiteral("Observaciones"), Panel2), 8, 2, 400, 68);
    Linea1 = Texto(observaciones, "Linea1", 8, 18, 384);
    Linea2 = Texto(observaciones, "Linea2", 8, 42, 384);

    ePago = Ubicar(new QGroupBox(QStringLiteral("Forma de pago"), Panel2), 8, 72, 120, 88);
    ePago->setObjectName(QStringLiteral("ePago"));
    ePago->setAutoFillBackground(true);
    // The order of the captions gives the form of payment: rbPago[0] is Contado, form 1, and
    // rbPago[2] is Tarjeta, form 3, the one GrabarElectronico keeps card and coupon for.
    // Reordering them would change what a stored form means.
    Botones(ePago, {"Contado", "Cta.Cte.", "Tarjeta"}, rbPago, Qt::Vertical);

    auto *tarjeta = Ubicar(new QGroupBox(QStringLiteral("Tarjeta"), Panel2), 136, 72, 272, 88);
    eTarjeta = Texto(tarjeta, "eTarjeta", 8, 22, 256);
    Etiqueta(tarjeta, QStringLiteral("Cupon"), 8, 56, 40);
    eCupon = Texto(tarjeta, "eCupon", 52, 54, 212);
    Linea1->setMaxLength(Largo::Observacion);
    Linea2->setMaxLength(Largo::Observacion);
    eTarjeta->setMaxLength(Largo::Tarjeta);
    eCupon->setMaxLength(Largo::Cupon);

    PTotal = Ubicar(new FlatPanel(QStringLiteral("$0,00"), Panel2), 8, 166, 400, 42);
    PTotal->setObjectName(QStringLiteral("PTotal"));
    // font() and, below, palette() hand out copies; the changes show only once they are set back
    // on the panel.
    QFont grande = PTotal->font();
    grande.setPointSize(20);
    grande.setBold(true);
    PTotal->setFont(grande);
    PTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette azul = PTotal->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    PTotal->setPalette(azul);

    FlatButton1 = Ubicar(new QPushButton(QStringLiteral("Confirma"), Panel2), 8, 214, 105, 27);
    FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
    FlatButton2 = Ubicar(new QPushButton(QStringLiteral("Abandona"), Panel2), 120, 214, 105, 27);
    FlatButton2->setObjectName(QStringLiteral("FlatButton2"));
    // Enter on a focused button presses it.
    for (QPushButton *boton : {FlatButton1, FlatButton2})
        boton->setAutoDefault(true);

    const Qt::Alignment derecha = Qt::AlignRight;
    // The rows of totals are 26 pixels apart, at 4, 30, 56, 82, 108 and 134, with the captions 2
    // pixels lower than their panels. A row put in between moves all those under it.
    Etiqueta(Panel2, QStringLiteral("Sub Total:"), 420, 6, 140, derecha);
    PSubTotal = Total(Panel2, "PSubTotal", 566, 4);
    // Lies in the very place of PSubTotal, 566 and 4. Created later, it covers that panel when
    // both are visible, so showing one calls for hiding the other.
    eRecibo = Numero(Panel2, "eRecibo", NumeroEdit::Formato::Moneda, 566, 4, 138, 20);
    Etiqueta(Panel2, QStringLiteral("Descuento:"), 420, 32, 70, derecha);
    eDescG = Numero(Panel2, "eDescG", NumeroEdit::Formato::Decimal, 494, 30, 48, 20);
    Etiqueta(Panel2, QStringLiteral("%"), 545, 32, 14);
    PDescTot = Total(Panel2, "PDescTot", 566, 30);
    Etiqueta(Panel2, QStringLiteral("Recargo:"), 420, 58, 70, derecha);
    eRecarG = Numero(Panel2, "eRecarG", NumeroEdit::Formato::Decimal, 494, 56, 48, 20);
    Etiqueta(Panel2, QStringLiteral("%"), 545, 58, 14);
    PRecargo = Total(Panel2, "PRecargo", 566, 56);
    Etiqueta(Panel2, QStringLiteral("Sub Total:"), 420, 84, 140, derecha);
    PSubTotal1 = Total(Panel2, "PSubTotal1", 566, 82);
    Etiqueta(Panel2, QStringLiteral("IVA Inscr.:"), 420, 110, 140, derecha);
    PIVAI = Total(Panel2, "PIVAI", 566, 108);
    Etiqueta(Panel2, QStringLiteral("IVA NO Inscr.:"), 420, 136, 140, derecha);
    PIVANOI = Total(Panel2, "PIVANOI", 566, 134);

    // Besides its usual text, this line carries the steps of the electronic regime; the save and
    // the F9 retry put the former text back when they finish.
    Panel3 = CrearLineaDeEstado(Panel2, 246, 712);
}

// Enter and Tab follow this order; the window skips what cannot take part at the moment.
void TfFacturacion::OrdenDeCampos()
{
    const CabeceraCliente *cabecera = Cabecera();
    QList<QWidget *> orden{cabecera->RazonSocial(), cabecera->Direccion(), cabecera->Cuit(),
                           cabecera->Telefono()};
    for (int categoria = 1; categoria <= 5; ++categoria)
        orden << cabecera->BotonCategoria(categoria);
    orden << cabecera->Sucursal() << cabecera->NroFactura() << eFecha << eDescuento << eVendedor << LineasFac
          << Linea1 << Linea2;
    for (QRadioButton *boton : rbPago)
        orden << boton;
    orden << eTarjeta << eCupon << eRecibo << eDescG << eRecarG << FlatButton1 << FlatButton2;
    // setTabOrder links one pair at a time, so the list is walked from the front and each pair
    // starts with the control that ended the last: RazonSocial to Direccion, Direccion to Cuit,
    // and so on to FlatButton2.
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

} // namespace Vantero
