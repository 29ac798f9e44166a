// The electronic regime in the annulment window: an authorized invoice is annulled
// with a credit note that cites it, and reissued as a new electronic invoice; both
// are asked for, told and printed here, and built and authorized by the store.
#include "TfFacturacion.h"

#include "AjustesElectronicos.h"
#include "AnulacionElectronica.h"
#include "Aplicacion.h"
#include "AutorizacionElectronica.h"
#include "CarpetaPrograma.h"
#include "ErrorFiscal.h"
#include "ErrorGrabacion.h"
#include "FlatButton.h"
#include "ImprimirAutorizado.h"
#include "NumeroEdit.h"
#include "NumeroElectronico.h"
#include "Plataforma.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace Marquel {

// Defined here because destroying the unique_ptr needs the complete AutorizacionElectronica, which
// the header only forward-declares.
TfFacturacion::~TfFacturacion() = default;

void TfFacturacion::LimpiarVentana()
{
    // The settings are read once, when the window is first shown with the database open.
    if (!FAjustesLeidos)
        LeerAjustesElectronicos(
            QFileInfo(Plataforma::rutaConfiguracion(CarpetaPrograma(), QStringLiteral("Inicial.Ini")))
                .path());
    LimpiarAnulacion();
}

void TfFacturacion::LeerAjustesElectronicos(const QString &carpeta)
{
    // Set before the attempt, so a failed reading isn't repeated each time the window is cleared.
    FAjustesLeidos = true;
    // Dropped first, so if there are no settings or the reading throws, the window stays in the
    // pre-printed regime instead of keeping an earlier store.
    FElectronica.reset();
    Atrapar([this, &carpeta] {
        std::optional<AjustesElectronicos> ajustes = LeerAjustes(
            *mFacturacion, carpeta,
            QStringLiteral("Las notas de credito y las facturas reemitidas quedaran pendientes de "
                           "autorizacion: "));
        if (!ajustes)
            return;
        // The store is set before the table is checked: a missing table is told to the operator,
        // but Electronica() still answers true.
        FElectronica = std::make_unique<AutorizacionElectronica>(*mFacturacion, std::move(*ajustes));
        if (const QString falta = AnulacionElectronica::FaltaTabla(*mFacturacion); !falta.isEmpty())
            Mensaje(falta);
    });
}

// An invoice stored before the electronic regime has no fiscal state: it is annulled
// as a pre-printed one, as it was issued.
bool TfFacturacion::EsFacturaElectronica()
{
    // Starts as true, so a lookup that fails before giving an answer doesn't send an authorized
    // invoice down the pre-printed path. FElectronica must be set before calling this.
    bool electronica = true;
    Atrapar([this, &electronica] { electronica = FElectronica->fila(FIdComprobante).has_value(); });
    return electronica;
}

void TfFacturacion::ProponerReemisionElectronica()
{
    Atrapar([this] {
        const int ptoVta = static_cast<int>(xSucursal->valorEntero());
        // Forgotten before the number is asked for, so a counter read for an earlier proposal
        // can't be compared with this one, even if the query throws.
        FContadorVisto.reset();
        xNroFactura->setValue(static_cast<double>(
            AnulacionElectronica(*mFacturacion, *FElectronica).NumeroReemision(FLetraReemision, ptoVta)));
    });
}

// Asks a yes or no question with the buttons in Spanish. Enter takes "Si" by default, while Escape
// counts as "No".
bool TfFacturacion::Preguntar(const QString &texto)
{
    QMessageBox caja(QMessageBox::Question, Aplicacion::titulo(), texto, QMessageBox::Yes | QMessageBox::No,
                     this);
    caja.button(QMessageBox::Yes)->setText(QStringLiteral("Si"));
    caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
    caja.setDefaultButton(QMessageBox::Yes);
    caja.setEscapeButton(QMessageBox::No);
    const int respuesta = caja.exec();
    // Closed by accepting it without a button (Enter on some styles) is a yes too.
    return respuesta == QMessageBox::Yes || (!caja.clickedButton() && respuesta == QDialog::Accepted);
}

// Checks, asks, saves and prints, in that order. Before the operator accepts, the database is only
// consulted; afterwards Anular does the work and its outcome decides whether the window keeps the
// pick.
TfFacturacion::Desenlace TfFacturacion::GrabarAnulacionElectronica(const PedidoAnulacion &pedido)
{
    AnulacionElectronica anulacion(*mFacturacion, *FElectronica);
    const bool reemite = pedido.operacion == PedidoAnulacion::AnulacionYReemision;
    QString pregunta;
    try {
        // With a note still in doubt the check is skipped, so the operation can reach Anular,
        // which receives that doubt and can settle it.
        if (!FNotaDudosa)
            if (const QString impedimento = anulacion.Impedimento(pedido.idComprobante);
                !impedimento.isEmpty()) {
                Mensaje(impedimento);
                return Desenlace::Fallida;
            }
        pregunta = QStringLiteral("Se anulara la %1 con la %2")
                       .arg(anulacion.NombreFactura(pedido.idComprobante),
                            anulacion.NotaPropuesta(pedido.idComprobante));
        // The reissue is named with the letter, branch and number of the request. The dereference
        // relies on there being a fiscal code for an invoice of that letter.
        if (reemite)
            pregunta += QStringLiteral(", y se emitira la %1")
                            .arg(NumeroElectronico::ConTipo(
                                *TipoComprobanteFiscal::Codigo(Comprobante::Factura, pedido.letra),
                                static_cast<int>(pedido.sucursal), pedido.numero));
        pregunta += QStringLiteral(". Confirma?");
    } catch (const DbError &error) {
        Mensaje(error.message());
        bClose1->setFocus();
        return Desenlace::Reintentar;
    }
    // A "No" returns Reintentar and not Fallida, so the pick stays and the operator can correct it
    // or confirm again.
    if (!Preguntar(pregunta)) {
        bClose1->setFocus();
        return Desenlace::Reintentar;
    }

    ResultadoAnulacionElectronica resultado;
    // Kept because the progress steps overwrite the status line; every way out below puts this
    // text back.
    const QString estado = Panel3->text();
    try {
        resultado = anulacion.Anular(
            pedido,
            [this](const QString &paso) {
                Panel3->setText(paso);
                // Painted at once, because Anular runs on this same thread and a queued update
                // would wait until it returned.
                Panel3->repaint();
            },
            FNotaDudosa);
    } catch (const ErrorFiscal &error) {
        // Nothing was stored: the pick stays to be mended.
        Panel3->setText(estado);
        Mensaje(error.mensaje());
        bClose1->setFocus();
        return Desenlace::Reintentar;
    } catch (const ErrorGrabacion &error) {
        Panel3->setText(estado);
        Mensaje(error.texto());
        // The reason in the error's detail decides: one worth repeating keeps the pick, any other
        // ends the operation as failed.
        return VolverAIntentar(error.detalle()) ? Desenlace::Reintentar : Desenlace::Fallida;
    } catch (const DbError &error) {
        Panel3->setText(estado);
        Mensaje(error.message());
        // A lost connection or a timeout may pass, so the operation can be tried again; other
        // database errors count as failed.
        return error.isConnectionLost() || error.isTimeout() ? Desenlace::Reintentar : Desenlace::Fallida;
    }
    Panel3->setText(estado);
    if (resultado.dudosa) {
        // Kept for the next "Confirma", which hands it back to Anular. Without it, that attempt
        // would start as if no note had been sent to the database.
        FNotaDudosa = resultado.dudosa;
        Mensaje(resultado.mensaje);
        bClose1->setFocus();
        return Desenlace::Reintentar;
    }
    // Only reached when the outcome is known. A doubt left here would be passed on with the next
    // invoice.
    FNotaDudosa.reset();
    Mensaje(resultado.mensaje);
    using Estado = ResultadoElectronico::Estado;
    // The credit note is printed before the reissue. A voucher that is absent or not authorized is
    // skipped, so the loop may print two, one or none.
    for (const auto &[emitido, impresion] : {std::pair{resultado.nota, resultado.impresionNota},
                                             std::pair{resultado.reemision, resultado.impresionReemision}})
        if (emitido && emitido->estado == Estado::Autorizado)
            ImprimirElectronico(emitido->idComprobante, impresion);
    // Only the annulment itself decides the result: a note or reissue left without authorization
    // doesn't turn it into a failure.
    return resultado.anulada ? Desenlace::Confirmada : Desenlace::Fallida;
}

// Printing reports its problems as messages, shown one by one, and returns nothing, so the
// caller's result doesn't depend on it.
void TfFacturacion::ImprimirElectronico(qint64 id, const DatosImpresion &impresion)
{
    for (const QString &mensaje :
         ImprimirAutorizado(*mFacturacion, *FElectronica, id, impresion,
                            QStringLiteral("Se imprime con F9 en Cliente de Vantero."))
             .mensajes)
        Mensaje(mensaje);
}

} // namespace Marquel
