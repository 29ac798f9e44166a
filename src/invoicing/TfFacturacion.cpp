/*
 * Drives the invoicing window from the customer header through the lines and totals to payment and
 * saving. The constructor creates the controls before it connects their events, and the handlers
 * then do the work; a key handler swallows a key by setting it to zero. Totals are not
 * accumulated: they are recomputed from what the screen holds, so a handler that changes an amount
 * must lead to CalcularTotales. The electronic mode changes how the letter and the number are
 * chosen. Saving checks the limits first, and the window is cleared once the voucher is stored.
 */
#include "TfFacturacion.h"

#include "AutorizacionElectronica.h"
#include "ComprobantesPendientes.h"
#include "ContingenciaConfirma.h"
#include "DatosCliente.h"
#include "DatosVendedor.h"
#include "EventosCampo.h"
#include "FacturasCitables.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrillaLineas.h"
#include "GrillaTexto.h"
#include "GuardiaNumero.h"
#include "Importes.h"
#include "IngresoLinea.h"
#include "LetraElectronica.h"
#include "LimitesComprobante.h"
#include "NumeroEdit.h"
#include "TBuscaStock.h"
#include "TfDireccion.h"
#include "TfVendedores.h"
#include "TmFacturacion.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace Vantero {

using namespace Comprobante;
using namespace GrillaLineas;

namespace {

// Normal and focus colours of the header while the customer is a new one, set by
// ColoresClienteNuevo.
const QColor Teal(0, 128, 128);
const QColor Plata(192, 192, 192);

// KeyPress delivers a character, not a Qt::Key, so Enter is recognised by its carriage return
// code.
constexpr char16_t Enter = 13;

} // namespace

TfFacturacion::TfFacturacion(QWidget *parent) : VentanaComprobante(parent)
{
    setFixedSize(712, 544);
    CrearControles();
    ConectarEventos();
    FormCreate();
}

void TfFacturacion::FormCreate()
{
    // Indexed by the column constants, so the order must follow theirs. A column added before
    // IdArticulo needs its title here, or the loop would read past the array.
    const char *const titulos[] = {"Cantidad", "Codigo",         "Descripcion", "P.Unitario",
                                   "Desc.",    "P.Unit.c/desc.", "Importe"};
    // The article id has no title.
    for (int col = Cantidad; col < IdArticulo; ++col)
        LineasFac->setCells(col, 0, QString::fromLatin1(titulos[col]));
}

void TfFacturacion::ConectarEventos()
{
    auto comun = [this](QChar *key) { TeclaComun(*key); };
    const CabeceraCliente *cabecera = Cabecera();
    for (QWidget *campo : std::initializer_list<QWidget *>{
             cabecera->RazonSocial(), cabecera->Direccion(), cabecera->Cuit(), cabecera->Telefono(),
             cabecera->Sucursal(), cabecera->NroFactura(), eFecha, Linea1, Linea2, eTarjeta, eCupon, eRecibo})
        connect(EventosCampo::de(campo), &EventosCampo::KeyPress, this, comun);
    // A percentage out of its range is refused where it was typed, before the totals take it.
    for (NumeroEdit *campo : {eDescuento, eDescG, eRecarG})
        connect(EventosCampo::de(campo), &EventosCampo::KeyPress, this, [this, campo](QChar *key) {
            // The check waits for Enter, since a half-typed number may be out of range for a
            // moment. When it fails, the key is zeroed and TeclaComun is skipped, so the Enter
            // goes no further.
            if (key->unicode() == Enter && !PorcentajeAdmitido(campo)) {
                *key = QChar(0);
                return;
            }
            TeclaComun(*key);
        });
    for (int categoria = 1; categoria <= 5; ++categoria)
        ConectarBoton(cabecera->BotonCategoria(categoria));
    for (QRadioButton *boton : rbPago)
        ConectarBoton(boton);
    ConectarEncabezado();
    ConectarLineasYTotales();
    ConectarPie();
}

void TfFacturacion::ConectarEncabezado()
{
    CabeceraCliente *cabecera = Cabecera();
    connect(cabecera->TipoComprobante(), &FlatPanel::clicked, this, &TfFacturacion::CambiarTipoComprobante);
    ConectarRazonSocial();
    // F9 in Cliente, beside F10's printers: the electronic vouchers left pending or unprinted;
    // F11 lists them, one by one.
    connect(EventosCampo::de(cabecera->RazonSocial()), &EventosCampo::KeyDown, this, [this](int *key, auto) {
        // The key is zeroed when it is taken; without FElectronica both keys pass on untouched.
        if (*key == Qt::Key_F9 && FElectronica) {
            *key = 0;
            ReintentarPendientes();
        } else if (*key == Qt::Key_F11 && FElectronica) {
            *key = 0;
            VerPendientes();
        }
    });
    connect(EventosCampo::de(cabecera->RazonSocial()), &EventosCampo::Exit, this,
            &TfFacturacion::eRazonSocialExit);
    connect(EventosCampo::de(cabecera->Direccion()), &EventosCampo::Enter, this,
            &TfFacturacion::eDireccionEnter);
    for (int categoria = 1; categoria <= 5; ++categoria) {
        auto *eventos = EventosCampo::de(cabecera->BotonCategoria(categoria));
        connect(eventos, &EventosCampo::Enter, this,
                [cabecera] { PintarFondo(cabecera->GrupoIVA(), cabecera->RazonSocial()->focusColor()); });
        connect(eventos, &EventosCampo::Exit, this, [this, cabecera] {
            PintarFondo(cabecera->GrupoIVA(), cabecera->RazonSocial()->normalColor());
            // Exit also fires when the focus moves between two buttons of the group. The letter is
            // decided when the new focus lies outside the group, or when no widget of the program
            // has it.
            const QWidget *ahora = QApplication::focusWidget();
            if (!ahora || ahora->parentWidget() != cabecera->GrupoIVA())
                eIVAExit();
        });
    }
    // A No Inscripto customer checks a button that cannot take the focus, so the group is
    // passed over and never left: the letter is decided on the way past it instead.
    connect(EventosCampo::de(cabecera->Telefono()), &EventosCampo::Exit, this, [this, cabecera] {
        const QRadioButton *marcado = cabecera->BotonCategoria(cabecera->CategoriaMarcada());
        // Focus on Sucursal means the operator moved forward past the group; going back to an
        // earlier field decides nothing.
        if (QApplication::focusWidget() == cabecera->Sucursal() && !marcado->isEnabled())
            eIVAExit();
    });
    NumeroEdit *sucursal = cabecera->Sucursal();
    connect(EventosCampo::de(sucursal), &EventosCampo::Enter, this,
            [this, sucursal] { sucursal->setColor(FColorFoco); });
    connect(EventosCampo::de(sucursal), &EventosCampo::Exit, this, &TfFacturacion::eSucursalExit);
    NumeroEdit *numero = cabecera->NroFactura();
    connect(EventosCampo::de(numero), &EventosCampo::Enter, this,
            [this, numero] { numero->setColor(FColorFoco); });
    connect(EventosCampo::de(numero), &EventosCampo::Exit, this,
            [this, numero] { numero->setColor(FColorNormal); });
    connect(EventosCampo::de(eFecha), &EventosCampo::Enter, this, [this] { eFecha->setColor(FColorFoco); });
    connect(EventosCampo::de(eFecha), &EventosCampo::Exit, this, [this] { eFecha->setColor(FColorNormal); });
    // The customer discount, like the receipt amount, shows the header's colours.
    for (NumeroEdit *campo : {eDescuento, eRecibo}) {
        // `campo` and `cabecera` are captured by value: the handler runs long after this loop's
        // variables are gone.
        connect(EventosCampo::de(campo), &EventosCampo::Enter, this,
                [cabecera, campo] { campo->setColor(cabecera->RazonSocial()->focusColor()); });
        connect(EventosCampo::de(campo), &EventosCampo::Exit, this,
                [cabecera, campo] { campo->setColor(cabecera->RazonSocial()->normalColor()); });
    }
    auto *vendedor = EventosCampo::de(eVendedor);
    connect(vendedor, &EventosCampo::KeyDown, this, [this](int *key, auto) { eVendedorKeyDown(*key); });
    // Only the lookup fills the salesperson: typed characters are dropped once Enter has been seen.
    connect(vendedor, &EventosCampo::KeyPress, this, [this](QChar *key) {
        TeclaComun(*key);
        *key = QChar(0);
    });
}

void TfFacturacion::ConectarLineasYTotales()
{
    // Copied into each connection below, because this local ends with the method while the
    // handlers go on using it.
    auto calcular = [this] { Atrapar([this] { CalcularTotales(); }); };
    connect(LineasFac, &GrillaTexto::KeyDown, this, [this](int *key, auto) { LineasFacKeyDown(*key); });
    connect(LineasFac, &GrillaTexto::KeyPress, this, [this](QChar *key) { LineasFacKeyPress(*key); });
    connect(EventosCampo::de(LineasFac), &EventosCampo::Exit, this, calcular);
    connect(eDescuento, &NumeroEdit::valorCambiado, this, &TfFacturacion::eDescuentoChange);
    connect(eRecibo, &NumeroEdit::valorCambiado, this, &TfFacturacion::eDescuentoChange);
    connect(EventosCampo::de(eRecibo), &EventosCampo::Exit, this, calcular);
    connect(EventosCampo::de(eDescG), &EventosCampo::Enter, this, &TfFacturacion::eDescGEnter);
    connect(EventosCampo::de(eRecarG), &EventosCampo::Enter, this, [this] { eRecarG->setColor(FColorFoco); });
    for (NumeroEdit *campo : {eDescG, eRecarG})
        connect(EventosCampo::de(campo), &EventosCampo::Exit, this, [this, campo, calcular] {
            campo->setColor(FColorNormal);
            calcular();
        });
}

void TfFacturacion::ConectarPie()
{
    for (QRadioButton *boton : rbPago) {
        // The background belongs to the whole ePago box, so whichever button takes the focus
        // lights it and ePagoExit restores it.
        connect(EventosCampo::de(boton), &EventosCampo::Enter, this,
                [this] { PintarFondo(ePago, FColorFoco); });
        connect(EventosCampo::de(boton), &EventosCampo::Exit, this, &TfFacturacion::ePagoExit);
    }
    for (FlatEdit *campo : {eTarjeta, eCupon})
        connect(EventosCampo::de(campo), &EventosCampo::Enter, this, &TfFacturacion::eTarjetaEnter);
    connect(FlatButton1, &QPushButton::clicked, this, &TfFacturacion::FlatButton1Click);
    connect(FlatButton2, &QPushButton::clicked, this, &TfFacturacion::LimpiarComprobante);
}

// Serves both the clear button and a successful save. The type is reset before PresentarTipo reads
// it, and the focus is set last, when the controls are back in their starting state.
void TfFacturacion::LimpiarComprobante()
{
    FTipoComprobante = Factura;
    // The counter seen by eSucursalExit belongs to the voucher being dropped and must not be
    // carried into the next one.
    FContadorVisto.reset();
    // A voucher abandoned while its save was in doubt is the operator's to look for.
    FGrabacionDudosa.reset();
    FImpresionDudosa.reset();
    FCitaDudosa.reset();
    Cabecera()->Limpiar();
    // Kept in step with rbPago[0], which LimpiarCuerpo checks: ePagoExit updates this field just
    // when the focus leaves a payment button, and the operator may never go there.
    FFormaPago = 1;
    eFecha->setDate(QDate::currentDate());
    for (NumeroEdit *campo : {eDescuento, eDescG, eRecarG, eRecibo})
        campo->setValue(0);
    Linea1->clear();
    Linea2->clear();

    LimpiarComun();
    FIdVendedor = 0;
    FNroVendedor.clear();
    eVendedor->clear();
    LimpiarCuerpo();
    // Undoes what a Recibo left on screen: the grid is enabled again and the receipt amount
    // hidden.
    PresentarTipo();
    Cabecera()->RazonSocial()->setFocus();
}

void TfFacturacion::LimpiarCuerpo()
{
    rbPago[0]->setChecked(true);
    Linea1->setColors(FColorNormal, FColorFoco);
    Linea2->setColors(FColorNormal, FColorFoco);
    eTarjeta->setFocusColor(FColorFoco);
    eCupon->setFocusColor(FColorFoco);
    // Written as zero directly, not through CalcularTotales, so the panels are reset before the
    // grid itself is emptied.
    for (FlatPanel *panel : {PSubTotal, PDescTot, PRecargo, PSubTotal1, PIVAI, PIVANOI, PTotal})
        panel->setText(Importes::TextoPanel(0));
    LineasFac->Vaciar();
}

// Extends the header's colours to the two fields this window adds. eDescuento takes just the
// normal colour, because its Enter and Exit handlers set the focus colour by hand.
void TfFacturacion::PintarEncabezado(const QColor &normal, const QColor &foco)
{
    VentanaComprobante::PintarEncabezado(normal, foco);
    eVendedor->setColors(normal, foco);
    eDescuento->setColor(normal);
}

void TfFacturacion::LlenarCliente(const DatosCliente &cliente)
{
    VentanaComprobante::LlenarCliente(cliente);
    eDescuento->setValue(cliente.descuento);
    // A general discount of 0 counts as not set yet, so the customer's takes its place;
    // eDescGEnter applies the same rule.
    if (eDescG->value() == 0)
        eDescG->setValue(eDescuento->value());
    // A customer without a salesperson clears all three, so that the previous customer's
    // salesperson does not stay on this voucher.
    FIdVendedor = cliente.vendedor ? cliente.vendedor->id : 0;
    FNroVendedor = cliente.vendedor ? cliente.vendedor->numero : QString();
    eVendedor->setText(cliente.vendedor ? cliente.vendedor->Texto() : QString());
    // The salesperson's number leads the text: it stays in view.
    eVendedor->setCursorPosition(0);
}

// Steps to the next type and then brings the screen, the totals and the number into line, in that
// order. A number still at 0 has not been proposed yet, so it is left for eSucursalExit.
void TfFacturacion::CambiarTipoComprobante()
{
    FTipoComprobante = SiguienteTipo(FTipoComprobante);
    PresentarTipo();
    // The totals always belong to the type on screen: a receipt amount counts only for a Recibo.
    Atrapar([this] { CalcularTotales(); });
    // Each electronic type has a series of its own: the number shown follows the type.
    if (CodigoElectronico() && Cabecera()->NroFactura()->value() != 0)
        ProponerNumeroElectronico();
}

// Changes the view alone. A Recibo carries one amount instead of lines, so eRecibo shows,
// PSubTotal hides and the grid is disabled; the caller recalculates the totals if it needs them.
void TfFacturacion::PresentarTipo()
{
    const bool recibo = FTipoComprobante == Recibo;
    Cabecera()->TipoComprobante()->setText(TituloDeTipo(FTipoComprobante));
    LineasFac->setEnabled(!recibo);
    eRecibo->setVisible(recibo);
    PSubTotal->setVisible(!recibo);
}

void TfFacturacion::eIVAExit()
{
    CabeceraCliente *cabecera = Cabecera();
    // The checked button is taken into the header first, since CategoriaIVA is read right after it
    // to derive the letter.
    cabecera->TomarCategoriaMarcada();
    const int categoria = cabecera->CategoriaIVA();
    cabecera->FijarLetra(FElectronica ? LetraElectronica::DeCategoria(categoria)
                                      : LetraDeCategoria(categoria));
}

void TfFacturacion::eSucursalExit()
{
    NumeroEdit *sucursal = Cabecera()->Sucursal();
    sucursal->setColor(FColorNormal);
    // An electronic voucher gets its number by its own route, so the local counter below is
    // neither read nor remembered for it.
    if (CodigoElectronico()) {
        ProponerNumeroElectronico();
        return;
    }
    Atrapar([this, sucursal] {
        const int letra = Cabecera()->Letra();
        // The counter depends on both letter and branch, so the letter has to be settled before
        // the focus leaves this field.
        const auto siguiente = SiguienteNumero(*mFacturacion, letra, sucursal->valorEntero());
        FContadorVisto = ContadorVisto::DePropuesta(letra, sucursal->valorEntero(), siguiente);
        // Without a next number the field shows 0, which FaltanDatos reports as missing, and the
        // focus goes back to the branch for another try.
        Cabecera()->NroFactura()->setValue(siguiente ? static_cast<double>(*siguiente) : 0);
        if (!siguiente)
            sucursal->setFocus();
    });
}

void TfFacturacion::ColoresClienteNuevo()
{
    // An account id of 0 marks a customer typed by hand; eRazonSocialExit and eDireccionEnter both
    // test for it.
    Cabecera()->setIdCuenta(0);
    PintarEncabezado(Teal, Plata);
}

QString TfFacturacion::FaltanDatos() const
{
    return FaltanDatos(ComprobanteEnPantalla());
}

QString TfFacturacion::FaltanDatos(const ComprobanteEnEdicion &comprobante) const
{
    // Names of the missing items, joined without a separator: no name and no number give
    // "RazonSocialNro.Factura". An empty result means nothing is missing. The number is read from
    // the screen even when the voucher is passed in.
    QString faltan;
    if (comprobante.razonSocial.isEmpty())
        faltan = QStringLiteral("RazonSocial");
    if (Cabecera()->NroFactura()->value() == 0)
        faltan += QStringLiteral("Nro.Factura");
    if (comprobante.totales.subTotal == 0)
        faltan += QStringLiteral("Importe");
    return faltan;
}

void TfFacturacion::FlatButton1Click()
{
    if (!DentroDeLimites())
        return;
    // A voucher that could not be stored stays on screen for another try.
    if (GrabarComprobante())
        LimpiarComprobante();
}

bool TfFacturacion::PorcentajeAdmitido(NumeroEdit *campo)
{
    // Chooses the subject of the message by comparing the field's address; a field other than the
    // first two is named as the surcharge.
    const QString que = campo == eDescuento ? QStringLiteral("El descuento del cliente")
                        : campo == eDescG   ? QStringLiteral("El descuento")
                                            : QStringLiteral("El recargo");
    const QString rechazo = Importes::RechazoPorcentaje(que, campo->value());
    if (rechazo.isEmpty())
        return true;
    // The message and the return of the focus both happen here, so a caller that gets false just
    // has to stop.
    Mensaje(rechazo);
    campo->setFocus();
    return false;
}

// What the store would refuse is told here, before anything is written.
bool TfFacturacion::DentroDeLimites()
{
    // Checked again because a field can be left without pressing Enter, for instance with the
    // mouse. The first refusal ends the loop, so the operator gets one message at a time.
    for (NumeroEdit *campo : {eDescuento, eDescG, eRecarG})
        if (!PorcentajeAdmitido(campo))
            return false;
    bool dentro = true;
    Atrapar([this, &dentro] {
        // Brings the panels up to date before the review, so the operator sees the same amounts
        // that are being judged.
        CalcularTotales();
        if (const auto fuera = LimitesComprobante::Revisar(ComprobanteEnPantalla())) {
            Mensaje(fuera->detalle());
            EnfocarFalla(fuera->fila());
            dentro = false;
        }
    });
    return dentro;
}

// Customer header.

void TfFacturacion::eRazonSocialExit()
{
    // A nonzero id means the customer has an account: its colours stay and no name is demanded.
    if (Cabecera()->IdCuenta() != 0)
        return;
    if (Cabecera()->RazonSocial()->text().isEmpty()) {
        Cabecera()->RazonSocial()->setFocus();
        return;
    }
    ColoresClienteNuevo();
}

void TfFacturacion::eDireccionEnter()
{
    if (Cabecera()->IdCuenta() != 0)
        return;
    // Asked just for a customer without an account, as the test above ensures; one with an account
    // keeps the address already filled in.
    Modal(fDireccion);
    const DireccionCliente direccion = fDireccion->Direccion();
    FlatEdit *campo = Cabecera()->Direccion();
    campo->setText(QStringList{direccion.calle, direccion.nro, direccion.pisoDpto, direccion.cp,
                               direccion.localidad, direccion.provincia, direccion.pais}
                       .join(QLatin1Char(' ')));
    // Setting the text leaves the cursor at its end; moving it to the start keeps the street in
    // view.
    campo->setCursorPosition(0);
}

// Lines.

QString TfFacturacion::CeldaActual() const
{
    return LineasFac->Cells(LineasFac->Col(), LineasFac->Row());
}

// Keeps a line from being left half entered: within it the operator advances with Enter, through
// EnterEnLinea. Left and Up work from Cantidad alone and Right is swallowed in each column.
void TfFacturacion::LineasFacKeyDown(int &key)
{
    const int col = LineasFac->Col();
    const int row = LineasFac->Row();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (col != Cantidad)
            key = 0;
        break;
    case Qt::Key_Right:
        key = 0;
        break;
    case Qt::Key_Down:
        // Down needs a quantity on the current row, so no blank row is left behind: with "2" in
        // Cantidad the key passes, with spaces it is swallowed.
        if (col != Cantidad || LineasFac->Cells(Cantidad, row).trimmed().isEmpty())
            key = 0;
        break;
    case Qt::Key_Delete:
        // Delete removes the whole row rather than a character, so the key is kept from the grid's
        // own handling. Just the subtotal is refreshed here; the other panels follow at the next
        // CalcularTotales.
        key = 0;
        LineasFac->BorrarFila(row);
        Atrapar([this] { RefrescarSubTotal(); });
        LineasFac->setCol(Cantidad);
        break;
    default:
        break;
    }
}

void TfFacturacion::LineasFacKeyPress(QChar &key)
{
    Atrapar([this, &key] {
        const int col = LineasFac->Col();
        if (key.unicode() == Enter) {
            // The key goes in still holding Enter, because EnterEnLinea may pass it to TeclaComun;
            // it is cleared afterwards so that the grid does not act on it too.
            EnterEnLinea(key);
            key = QChar(0);
        } else if (col == Cantidad) {
            key = FiltroEntero(key);
        } else if (col >= Precio && col <= Importe) {
            // The filter overwrites `key`, so the typed character is kept to tell a refused
            // separator from any other refused character. With "1.234" in the cell, a typed comma
            // is refused and explained.
            const QChar tecla = key;
            key = FiltroDecimal(key, CeldaActual());
            // A second separator is a thousands separator ("1.234,56"): dropping it would
            // leave another amount than the one meant.
            if (key.unicode() == TeclaRechazada && (tecla == QLatin1Char(',') || tecla == QLatin1Char('.')))
                Mensaje(RechazoSegundoSeparador());
            // The line discount is a percentage of two decimals at most, as the cell shows it.
            if (col == Descuento)
                key = FiltroDosDecimales(key, LineasFac->EditorMode() ? CeldaActual() : QString());
        }
        // Runs for Enter as well, so the panels take in the cells that EnterEnLinea has just
        // written.
        CalcularTotales();
    });
}

// Works on a copy of the cells: IngresoLinea decides and returns a Paso, and the grid is changed
// afterwards in one place. A new rule for a line therefore belongs in IngresoLinea, and this
// method just carries out its answer.
void TfFacturacion::EnterEnLinea(QChar &key)
{
    const int row = LineasFac->Row();
    const IngresoLinea ingreso(EntradaTotales());
    Celdas celdas = CeldasDeLineas();
    IngresoLinea::Paso paso = ingreso.Enter(celdas, row, LineasFac->Col());
    // A request for an article is answered by a second step that replaces the first, so everything
    // below, including the final test of `pedido`, looks at the last answer.
    switch (paso.pedido) {
    case IngresoLinea::Pedido::AbrirBusqueda:
        paso = ArticuloDeBusqueda(ingreso, celdas, row);
        break;
    case IngresoLinea::Pedido::BuscarCodigo:
        paso = ArticuloDeCodigo(ingreso, celdas, row, paso.codigo);
        break;
    case IngresoLinea::Pedido::SalirDeLaGrilla:
    case IngresoLinea::Pedido::Ninguno:
        break;
    }
    // Has to come before RefrescarSubTotal, which reads the lines back from the grid and would
    // otherwise add up the old cells.
    EscribirCeldas(celdas);
    if (paso.refrescarSubTotal)
        RefrescarSubTotal();
    if (!paso.mensaje.isEmpty())
        Mensaje(paso.mensaje);
    if (paso.columna)
        LineasFac->setCol(*paso.columna);
    // `row` was taken before any dialog or message, so the move is counted from the line where
    // Enter was pressed.
    if (paso.filaSiguiente)
        LineasFac->setRow(row + 1);
    if (paso.pedido == IngresoLinea::Pedido::SalirDeLaGrilla)
        TeclaComun(key);
}

IngresoLinea::Paso TfFacturacion::ArticuloDeBusqueda(const IngresoLinea &ingreso, Celdas &celdas, int row)
{
    const Dataset &stock = mFacturacion->qStock;
    // The dialog leaves qStock on the chosen row. A cancelled search (-1) and an empty result are
    // treated alike, as no article.
    if (Modal(BuscaStock) == -1 || stock.eof())
        return ingreso.SinArticulo(celdas, row);
    return ingreso.ArticuloElegido(celdas, row, stock.field(QStringLiteral("CODIGO")).toString(),
                                   ArticuloDeFila(stock));
}

IngresoLinea::Paso TfFacturacion::ArticuloDeCodigo(const IngresoLinea &ingreso, Celdas &celdas, int row,
                                                   const QString &codigo)
{
    Dataset &porCodigo = mFacturacion->qStockCodi;
    // Closed first so that opening it runs the query again with the new code instead of keeping
    // the previous article's row.
    porCodigo.close();
    porCodigo.setParam(QStringLiteral("IDCODIGO"), codigo);
    porCodigo.open();
    if (porCodigo.eof())
        return ingreso.SinArticulo(celdas, row);
    return ingreso.ArticuloHallado(celdas, row, ArticuloDeFila(porCodigo));
}

// Shared by the search and the code lookup, so both queries must supply these three columns.
IngresoLinea::Articulo TfFacturacion::ArticuloDeFila(const Dataset &articulos)
{
    return {articulos.field(QStringLiteral("IDARTICULOS")).toLongLong(),
            articulos.field(QStringLiteral("DETALLE")).toString(),
            articulos.field(QStringLiteral("PRECIODEVENTA")).toDouble()};
}

Celdas TfFacturacion::CeldasDeLineas() const
{
    Celdas celdas;
    // Row 0 of the grid holds the titles, so grid row 1 goes to index 0 of the array and row Filas
    // to index Filas - 1. EscribirCeldas makes the same shift in reverse.
    for (int row = 1; row <= Filas; ++row)
        for (int col = 0; col < Columnas; ++col)
            celdas.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(col)) =
                LineasFac->Cells(col, row);
    return celdas;
}

void TfFacturacion::EscribirCeldas(const Celdas &celdas)
{
    for (int row = 1; row <= Filas; ++row)
        for (int col = 0; col < Columnas; ++col) {
            const QString &texto =
                celdas.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(col));
            // Just the cells that changed are written, so the rest of the grid is left
            // undisturbed.
            if (LineasFac->Cells(col, row) != texto)
                LineasFac->setCells(col, row, texto);
        }
}

void TfFacturacion::RefrescarSubTotal()
{
    // A voucher with nothing but lines is enough for the subtotal, and the discount, tax and total
    // panels stay as they were.
    ComprobanteEnEdicion lineas;
    lineas.lineas = LineasEnPantalla();
    PSubTotal->setText(Importes::TextoPanel(lineas.SubTotalLineas()));
}

// Totals.

void TfFacturacion::CalcularTotales()
{
    // All the panels are filled from one Totales value, so they agree with each other even when
    // several fields have changed.
    const Importes::Totales totales = ComprobanteEnPantalla().totales;
    PSubTotal->setText(Importes::TextoPanel(totales.subTotal));
    PDescTot->setText(Importes::TextoPanel(totales.descuento));
    PRecargo->setText(Importes::TextoPanel(totales.recargo));
    PSubTotal1->setText(Importes::TextoPanel(totales.subTotal1));
    PIVAI->setText(Importes::TextoPanel(totales.ivaInscripto));
    PIVANOI->setText(Importes::TextoPanel(totales.ivaNoInscripto));
    PTotal->setText(Importes::TextoPanel(totales.total));
}

// A line's Enter prices it and checks its totals by the rest of the voucher; the
// subtotal it checks is made from the cells of that moment.
Importes::Entrada TfFacturacion::EntradaTotales() const
{
    return ComprobanteSinLineas().EntradaTotales();
}

void TfFacturacion::eDescuentoChange()
{
    // Replaces a general discount typed earlier: with 5 in eDescG, changing the customer's to 10
    // leaves 10 in both.
    eDescG->setValue(eDescuento->value());
}

void TfFacturacion::eDescGEnter()
{
    eDescG->setColor(FColorFoco);
    // With 10 for the customer and 0 here, entering the field puts 10 in it; a nonzero value
    // already typed is kept.
    if (eDescG->value() == 0)
        eDescG->setValue(eDescuento->value());
}

// Salesperson, payment and card.

void TfFacturacion::eVendedorKeyDown(int &key)
{
    // Pressing Control on its own opens the salesperson list; other keys go on to the field.
    if (key != Qt::Key_Control)
        return;
    key = 0;
    // Cancelling returns to the field with the salesperson as it was, and so does a list without a
    // current row, for which DeFila gives nothing.
    if (Modal(fVendedores) == -1) {
        eVendedor->setFocus();
        return;
    }
    if (const auto vendedor = DatosVendedor::DeFila(mFacturacion->qVenBrowser)) {
        FIdVendedor = vendedor->id;
        FNroVendedor = vendedor->numero;
        eVendedor->setText(vendedor->Texto());
        // The salesperson's number leads the text: it stays in view.
        eVendedor->setCursorPosition(0);
    }
}

void TfFacturacion::ePagoExit()
{
    PintarFondo(ePago, FColorNormal);
    // Taken as the focus leaves a button, which comes before the next field's Enter, so
    // eTarjetaEnter already sees the new choice.
    FFormaPago = NumeroMarcado(rbPago, 3);
}

// The card fields only take part for a card payment.
void TfFacturacion::eTarjetaEnter()
{
    if (FFormaPago != 3)
        PasarDeLargo();
}

} // namespace Vantero
