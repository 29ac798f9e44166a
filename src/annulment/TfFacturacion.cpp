/*
 * Runs the window that annuls an invoice or reissues it under another number. The operator filters
 * a list, picks a row, chooses the operation and confirms; ElegirFactura keeps the picked key and
 * bClose1Click hands it to GrabarAnulacion. The Desenlace that comes back decides whether the
 * fields stay for another try or LimpiarAnulacion starts afresh. Between confirmations the window
 * remembers the counter seen when the number was proposed and any annulment whose commit is in
 * doubt.
 */
#include "TfFacturacion.h"

#include "AnulacionFacturas.h"
#include "AutorizacionElectronica.h"
#include "DatasetGrid.h"
#include "EventosCampo.h"
#include "FechaEdit.h"
#include "FiltroFacturas.h"
#include "FlatButton.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GuardiaNumero.h"
#include "NumeroEdit.h"
#include "TmFacturacion.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <utility>

namespace Marquel {

using namespace Comprobante;

namespace {

constexpr char16_t Enter = 13;

const QString ClaveFactura = QStringLiteral("IDCUENTASMOVIMIENTOS");

QString textoFecha(const QVariant &fecha)
{
    return fecha.isNull() ? QString() : fecha.toDate().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TfFacturacion::TfFacturacion(QWidget *parent) : VentanaComprobante(parent)
{
    setFixedSize(965, 479);
    // The controls must exist before ConectarEventos, which passes their pointers to connect.
    CrearControles();
    ConectarEventos();
}

void TfFacturacion::ConectarEventos()
{
    auto comun = [this](QChar *key) { TeclaComun(*key); };
    const CabeceraCliente *cabecera = Cabecera();
    for (QWidget *campo :
         std::initializer_list<QWidget *>{cabecera->RazonSocial(), cabecera->Sucursal(),
                                          cabecera->NroFactura(), eFecha, eFechaH, xSucursal, xNroFactura})
        connect(EventosCampo::de(campo), &EventosCampo::KeyPress, this, comun);
    for (QRadioButton *boton : {rb1, rb2, xA, xB})
        ConectarBoton(boton);
    ConectarRazonSocial();
    connect(EventosCampo::de(cabecera->RazonSocial()), &EventosCampo::Exit, this,
            &TfFacturacion::eRazonSocialExit);
    ConectarColores();

    connect(FlatButton3, &QPushButton::clicked, this, &TfFacturacion::FlatButton3Click);
    // The toggled signal comes both when rb2 is checked and when it is unchecked, so one
    // connection covers both operations.
    connect(rb2, &QRadioButton::toggled, this, &TfFacturacion::PresentarOperacion);
    connect(EventosCampo::de(xSucursal), &EventosCampo::Exit, this, &TfFacturacion::xSucursalExit);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TfFacturacion::ElegirFactura);
    // Leaving the grid picks the current row as well. ElegirFactura itself moves the focus away,
    // so it may run twice for one pick; the second run reads the same row and changes nothing.
    connect(EventosCampo::de(DBGrid1), &EventosCampo::Exit, this, &TfFacturacion::ElegirFactura);
    connect(EventosCampo::de(DBGrid1), &EventosCampo::KeyPress, this, [this](QChar *key) {
        if (key->unicode() != Enter)
            return;
        *key = QChar(0);
        ElegirFactura();
    });
    connect(bClose1, &QPushButton::clicked, this, &TfFacturacion::bClose1Click);
}

void TfFacturacion::ConectarColores()
{
    const CabeceraCliente *cabecera = Cabecera();
    for (NumeroEdit *campo : {cabecera->Sucursal(), cabecera->NroFactura(), xNroFactura}) {
        // The lambda copies the pointer, since the loop variable is gone by the time the event
        // arrives.
        connect(EventosCampo::de(campo), &EventosCampo::Enter, this,
                [this, campo] { campo->setColor(FColorFoco); });
        connect(EventosCampo::de(campo), &EventosCampo::Exit, this,
                [this, campo] { campo->setColor(FColorNormal); });
    }
    for (FechaEdit *campo : {eFecha, eFechaH}) {
        connect(EventosCampo::de(campo), &EventosCampo::Enter, this,
                [this, campo] { campo->setColor(FColorFoco); });
        connect(EventosCampo::de(campo), &EventosCampo::Exit, this,
                [this, campo] { campo->setColor(FColorNormal); });
    }
    // Only the entry colour is connected here: xSucursalExit puts the normal colour back itself.
    connect(EventosCampo::de(xSucursal), &EventosCampo::Enter, this,
            [this] { xSucursal->setColor(FColorFoco); });
    for (QRadioButton *operacion : {rb1, rb2}) {
        connect(EventosCampo::de(operacion), &EventosCampo::Enter, this,
                [this, operacion] { PintarFondo(operacion, FColorFoco); });
        connect(EventosCampo::de(operacion), &EventosCampo::Exit, this,
                [this, operacion] { PintarFondo(operacion, FColorNormal); });
    }
    // The letter of the reissue shows the header's colours, as the letter of the voucher window does.
    for (QRadioButton *letra : {xA, xB}) {
        // The colours are asked for when the event arrives, not when it is connected, so a later
        // change in the header is followed.
        connect(EventosCampo::de(letra), &EventosCampo::Enter, this,
                [this, cabecera] { PintarFondo(Panel1AB, cabecera->RazonSocial()->focusColor()); });
        connect(EventosCampo::de(letra), &EventosCampo::Exit, this,
                [this, cabecera] { PintarFondo(Panel1AB, cabecera->RazonSocial()->normalColor()); });
    }
}

// Returns the window to its starting state and reloads the plain list. It also drops the pick and
// any doubtful annulment, so it must not run while the operator is meant to confirm the same
// operation again.
void TfFacturacion::LimpiarAnulacion()
{
    // Set directly because checking rb1 below gives no toggled signal from rb2 when rb2 was
    // already unchecked.
    FOperacion = 1;
    // Zero means that no invoice is picked; FaltanDatosAnulacion stops the confirmation on it.
    FIdComprobante = 0;
    FContadorVisto.reset();
    // An operation abandoned while in doubt is the operator's to look for in the list.
    FAnulacionDudosa.reset();
    FNotaDudosa.reset();
    FReimpresion.reset();
    FCodigoTipo = 0;
    Cabecera()->TipoComprobante()->setText(TituloDeTipo(TipoDeCodigo(FCodigoTipo)));
    Cabecera()->Limpiar();
    eFecha->vaciar();
    eFechaH->vaciar();
    LimpiarComun();

    rb1->setChecked(true);
    for (QLabel *valor : {anulaFec, anulaNro, anulaRS, anulaImp})
        valor->clear();
    xA->setChecked(true);
    xSucursal->setValue(0);
    xNroFactura->setValue(0);

    Atrapar([this] {
        Dataset &facturas = mFacturacion->qFacturacion;
        // The grids are bound once. Connecting positionChanged on each cleaning would make
        // DSFacturasDataChange run several times for one move of the cursor.
        if (DBGrid1->dataset() != &facturas) {
            DBGrid1->setDataset(&facturas);
            DBGrid2->setDataset(&mFacturacion->qMovFac);
            connect(&facturas, &Dataset::positionChanged, this, &TfFacturacion::DSFacturasDataChange);
        }
        ConsultaFacturasPlana().AbrirEn(facturas);
    });
    // Asked for explicitly in case opening the list gave no change of position; if the lines are
    // already right, the call returns at once.
    DSFacturasDataChange();
}

// Reads the header into a filter and reopens the list. Fields left at 0 or without a date add no
// condition. A DbError goes to the caller, which is why FlatButton3Click wraps the call.
void TfFacturacion::FiltrarFacturas()
{
    FiltroFacturas filtro;
    filtro.sucursal = Cabecera()->Sucursal()->valorEntero();
    filtro.numero = Cabecera()->NroFactura()->valorEntero();
    filtro.idCuenta = Cabecera()->IdCuenta();
    filtro.desde = eFecha->fecha();
    filtro.hasta = eFechaH->fecha();
    ArmarConsultaFacturas(filtro).AbrirEn(mFacturacion->qFacturacion);
}

void TfFacturacion::CambiarTipoComprobante()
{
    // The member holds the stored code, not the type, so it is converted, moved on to the next
    // type and converted back.
    FCodigoTipo = CodigoDeTipo(SiguienteTipo(TipoDeCodigo(FCodigoTipo)));
    Cabecera()->TipoComprobante()->setText(TituloDeTipo(TipoDeCodigo(FCodigoTipo)));
}

// An emptied customer name means starting over: the customer key goes back to 0 and the pick, the
// dates and the reissue fields are cleared. With a name in the field nothing happens.
void TfFacturacion::eRazonSocialExit()
{
    if (!Cabecera()->RazonSocial()->text().isEmpty())
        return;
    Cabecera()->setIdCuenta(0);
    LimpiarAnulacion();
}

void TfFacturacion::FlatButton3Click()
{
    Atrapar([this] { FiltrarFacturas(); });
    rb1->setFocus();
}

// The lines follow the invoice under the list's cursor.
void TfFacturacion::DSFacturasDataChange()
{
    Atrapar([] {
        Dataset &lineas = mFacturacion->qMovFac;
        const qint64 clave = mFacturacion->qFacturacion.field(ClaveFactura).toLongLong();
        // Opening a list moves its cursor and the window asks again: the lines of an
        // invoice in force do not change while it is shown.
        if (lineas.isOpen() && lineas.param(ClaveFactura) == QVariant(clave))
            return;
        lineas.close();
        lineas.setParam(ClaveFactura, clave);
        lineas.open();
    });
}

// Copies the key and the texts of the current row into the window, so the confirmation works on
// this copy and not on the list's cursor. A null key becomes 0, which counts as nothing picked.
void TfFacturacion::ElegirFactura()
{
    const Dataset &facturas = mFacturacion->qFacturacion;
    FIdComprobante = facturas.field(ClaveFactura).toLongLong();
    anulaFec->setText(textoFecha(facturas.field(QStringLiteral("FECHA"))));
    anulaNro->setText(facturas.field(QStringLiteral("NUMERO")).toString());
    anulaRS->setText(facturas.field(QStringLiteral("RAZONSOCIAL")).toString());
    const QVariant total = facturas.field(QStringLiteral("TOTAL"));
    // A missing total is left blank, so that it is not taken for an invoice of 0,00.
    anulaImp->setText(total.isNull() ? QString() : TextoDosDecimales(total.toDouble()));
    bClose1->setFocus();
}

// The reissue fields take part only while the reissue is the operation checked: with
// "Anulacion" Enter goes from the operation to the list, whatever an earlier reissue left in them.
void TfFacturacion::PresentarOperacion()
{
    FOperacion = rb2->isChecked() ? PedidoAnulacion::AnulacionYReemision : PedidoAnulacion::Anulacion;
    const bool reemite = FOperacion == PedidoAnulacion::AnulacionYReemision;
    for (QWidget *reemision : std::initializer_list<QWidget *>{Panel1AB, xA, xB, xNroFactura, xSucursal})
        reemision->setEnabled(reemite);
}

// Proposes the next number when the branch is left. The letter is taken from the radio buttons at
// this moment, because the counter depends on letter and branch. Electronic invoicing has its own
// proposal and skips the counter.
void TfFacturacion::xSucursalExit()
{
    xSucursal->setColor(FColorNormal);
    FLetraReemision = xA->isChecked() ? LetraA : LetraB;
    if (FElectronica) {
        ProponerReemisionElectronica();
        return;
    }
    // Only the step on to the number waits for a branch with a counter: back to the
    // letter or the operation, or elsewhere with the mouse, the branch is left to be
    // mended later ("Confirma" says what is missing).
    const bool haciaElNumero = QApplication::focusWidget() == xNroFactura;
    Atrapar([this, haciaElNumero] {
        const qint64 sucursal = xSucursal->valorEntero();
        auto siguiente = SiguienteNumero(*mFacturacion, FLetraReemision, sucursal);
        // A branch beyond the counters of its letter would read another letter's counter.
        if (siguiente &&
            !GuardiaNumero::Rechazo({FLetraReemision, sucursal, *siguiente, std::nullopt}).isEmpty())
            siguiente.reset();
        // Remembers the state of the counter behind this proposal. GrabarAnulacion sends it along,
        // which lets the number guard notice that another station has issued meanwhile.
        FContadorVisto = ContadorVisto::DePropuesta(FLetraReemision, sucursal, siguiente);
        // Without a counter the number becomes 0, and FaltanDatosAnulacion then asks for it at the
        // confirmation.
        xNroFactura->setValue(siguiente ? static_cast<double>(*siguiente) : 0);
        if (siguiente || !haciaElNumero)
            return;
        xSucursal->setFocus();
        Mensaje(QStringLiteral("La sucursal %1 de la letra %2 no tiene contador")
                    .arg(sucursal)
                    .arg(TextoLetra(FLetraReemision)));
    });
}

// An empty result means the operation can be confirmed. For a reissue with an invoice picked,
// branch 2 and number 0 it gives " Nro.Factura Nuevo"; for a plain annulment the reissue fields
// are not looked at.
QString TfFacturacion::FaltanDatosAnulacion() const
{
    QString faltan;
    if (FIdComprobante == 0)
        faltan = QStringLiteral("Nro.Factura");
    if (FOperacion == PedidoAnulacion::AnulacionYReemision) {
        if (xSucursal->valorEntero() == 0)
            faltan += QStringLiteral(" Sucursal");
        if (xNroFactura->valorEntero() == 0)
            faltan += QStringLiteral(" Nro.Factura Nuevo");
    }
    return faltan;
}

void TfFacturacion::bClose1Click()
{
    const QString faltan = FaltanDatosAnulacion();
    if (!faltan.isEmpty()) {
        Mensaje(QStringLiteral("Debe cargar: ") + faltan);
        bClose1->setFocus();
        return;
    }
    UnaAccion([this] {
        const Desenlace desenlace = GrabarAnulacion();
        // These two outcomes keep the pick and the fields for another confirmation. Confirmada and
        // Fallida both clear the window and reload the list, which then shows what is really in
        // force.
        if (desenlace == Desenlace::NumeroRechazado || desenlace == Desenlace::Reintentar)
            return;
        LimpiarAnulacion();
    });
}

// Builds the request from the window, carries it out and translates each ending into a Desenlace.
// Messages are shown here, so the caller only decides whether to clear.
TfFacturacion::Desenlace TfFacturacion::GrabarAnulacion()
{
    // Set back to invoice whatever CambiarTipoComprobante left, since the list holds only
    // invoices.
    FCodigoTipo = CodigoDeTipo(Factura);
    FLetraReemision = xA->isChecked() ? LetraA : LetraB;
    PedidoAnulacion pedido;
    pedido.idComprobante = FIdComprobante;
    pedido.operacion = FOperacion;
    pedido.letra = FLetraReemision;
    pedido.sucursal = xSucursal->valorEntero();
    pedido.numero = xNroFactura->valorEntero();
    pedido.contadorVisto = FContadorVisto;
    if (FElectronica && EsFacturaElectronica())
        return GrabarAnulacionElectronica(pedido);
    // A commit in doubt is settled before anything new is sent. If it did take effect, its outcome
    // is returned and nothing is written again; if it did not, the request goes on as usual.
    if (FAnulacionDudosa)
        if (const auto resuelta = ResolverDuda())
            return *resuelta;
    ResultadoAnulacion resultado;
    try {
        resultado = AnulacionFacturas(*mFacturacion).Grabar(pedido);
    } catch (const AnulacionDudosa &dudosa) {
        // Kept for the next confirmation, when ResolverDuda asks the database what became of it.
        // Returning Reintentar matters, because clearing the window would drop it.
        FAnulacionDudosa = dudosa;
        Mensaje(dudosa.mensaje());
        bClose1->setFocus();
        return Desenlace::Reintentar;
    } catch (const ErrorGrabacion &error) {
        Mensaje(error.texto());
        // Lost with the connection or held by another station: the same pick may be
        // confirmed again, as the message says.
        return VolverAIntentar(error.detalle()) ? Desenlace::Reintentar : Desenlace::Fallida;
    } catch (const DbError &error) {
        Mensaje(error.message());
        // A lost connection or a timeout says nothing against the request, so the fields stay.
        // After any other database error the window is cleared.
        return error.isConnectionLost() || error.isTimeout() ? Desenlace::Reintentar : Desenlace::Fallida;
    }
    if (!resultado.grabado) {
        // Nothing was written: the picked invoice, the operation and the reissue stay, with
        // the next free number proposed from the counter just read.
        Mensaje(resultado.mensaje);
        // Replaces the old view of the counter together with the number. With the old one the next
        // confirmation would be compared against a state already known to be out of date.
        FContadorVisto = resultado.contador;
        xNroFactura->setValue(static_cast<double>(resultado.numeroSiguiente));
        bClose1->setFocus();
        return Desenlace::NumeroRechazado;
    }
    if (resultado.reemision)
        PresentarReemision(*resultado.reemision);
    return Desenlace::Confirmada;
}

// Decides by the wording of the message, ignoring case. If the data layer changes that phrase,
// these errors count as Fallida and the operator's fields are cleared.
bool TfFacturacion::VolverAIntentar(const QString &detalle)
{
    // The data layer's own words for a lost connection, a server that does not answer
    // and a wait on another station.
    return detalle.contains(QStringLiteral("intente de nuevo"), Qt::CaseInsensitive);
}

// Returns nothing when the doubtful annulment was not stored, which lets GrabarAnulacion go on and
// write it. Returns Confirmada when it was stored, and Reintentar when the database could not be
// asked.
std::optional<TfFacturacion::Desenlace> TfFacturacion::ResolverDuda()
{
    bool grabada = false;
    try {
        grabada = AnulacionFacturas(*mFacturacion).Verificar(*FAnulacionDudosa);
    } catch (const DbError &error) {
        // The doubt remains, so the same facts are shown with the newest database error and
        // FAnulacionDudosa is left in place for the next try.
        Mensaje(AnulacionDudosa(FAnulacionDudosa->dudosa(), FAnulacionDudosa->reemision(), error.message())
                    .mensaje());
        bClose1->setFocus();
        return Desenlace::Reintentar;
    }
    // Takes the doubt out of the window in one step, because from here on it is settled whichever
    // way the answer went.
    const AnulacionDudosa dudosa = *std::exchange(FAnulacionDudosa, std::nullopt);
    if (!grabada)
        return std::nullopt;
    const QString anulada = anulaNro->text();
    Mensaje(
        dudosa.reemision()
            ? QStringLiteral("La conexion se perdio mientras se confirmaba, pero la factura %1 se anulo y "
                             "se reemitio como %2.")
                  .arg(anulada, dudosa.reemision()->numeroConLetra)
            : QStringLiteral("La conexion se perdio mientras se confirmaba, pero la factura %1 se anulo.")
                  .arg(anulada));
    if (dudosa.reemision())
        PresentarReemision(*dudosa.reemision());
    return Desenlace::Confirmada;
}

void TfFacturacion::PresentarReemision(const Reemision &reemision)
{
    MostrarReemitida(reemision);
    // Works on a copy: the tax rates are added to the window's own data and the committed reissue
    // stays untouched.
    FReimpresion = reemision.reimpresion;
    // The rates as read when the window was shown, not those of the invoice's day.
    FReimpresion->tasaIVA1 = FTasaIVA1;
    FReimpresion->tasaIVA2 = FTasaIVA2;
    // Only invoices are listed, so a committed reissue is always an invoice to reprint.
    if (FReimpresion->tipoComprobante == Factura)
        OfrecerImpresion(reemision.numeroConLetra, *FReimpresion);
}

// Puts the customer of the reissued invoice in the header while the print is offered. After a
// confirmed outcome bClose1Click calls LimpiarAnulacion, so the values do not stay for the next
// operation.
void TfFacturacion::MostrarReemitida(const Reemision &reemision)
{
    const DatosImpresion &datos = reemision.reimpresion;
    CabeceraCliente *cabecera = Cabecera();
    eFecha->setDate(reemision.fecha);
    cabecera->RazonSocial()->setText(datos.razonSocial);
    cabecera->Direccion()->setText(datos.direccion);
    // Setting a text leaves the cursor at its end; moving it to the start shows a long address
    // from its beginning.
    cabecera->Direccion()->setCursorPosition(0);
    cabecera->Cuit()->setText(datos.cuit);
    cabecera->MostrarCategoria(datos.categoriaIVA);
}

} // namespace Marquel
