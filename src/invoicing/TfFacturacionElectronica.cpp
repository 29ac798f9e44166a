// The electronic regime in the voucher window: the number of the electronic series,
// and Confirma as storing, asking ARCA for the CAE and printing on plain paper.
#include "TfFacturacion.h"

#include "AjustesElectronicos.h"
#include "AutorizacionElectronica.h"
#include "CarpetaPrograma.h"
#include "ComprobantesPendientes.h"
#include "ConfirmaElectronica.h"
#include "ContingenciaConfirma.h"
#include "DbError.h"
#include "ErrorFiscal.h"
#include "ErrorGrabacion.h"
#include "FacturasCitables.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "ImpresionGuardada.h"
#include "ImprimirAutorizado.h"
#include "ImprimirComprobanteElectronico.h"
#include "NumeroEdit.h"
#include "Plataforma.h"
#include "PrinterError.h"
#include "ResultadoGrabacion.h"
#include "TareaCaea.h"
#include "TBusquedaIncremental.h"
#include "TfContingencia.h"
#include "TfPendientes.h"
#include "TfPeriodoCitado.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <utility>

namespace Vantero {

// Takes an electronic voucher from Confirma to paper and picks up later those left pending.
// LeerAjustesElectronicos has to run first: it creates FElectronica, without which the window
// stays pre-printed. GrabarElectronico then drives the path, calling ElegirCitado for notes and
// ResolverContingencia when ARCA does not answer. A save in doubt lives on in FGrabacionDudosa,
// FImpresionDudosa and FCitaDudosa until a later Confirma settles it. F9 and F11 share
// FReintentando, so neither starts inside the other. The destructor is defined here because the
// header only forward-declares the types its unique_ptr members own.
TfFacturacion::~TfFacturacion() = default;

void TfFacturacion::LimpiarVentana()
{
    // The settings are read once, when the window is first shown with the database open.
    if (!FAjustesLeidos)
        LeerAjustesElectronicos(
            QFileInfo(Plataforma::rutaConfiguracion(CarpetaPrograma(), QStringLiteral("Inicial.Ini")))
                .path());
    LimpiarComprobante();
}

void TfFacturacion::LeerAjustesElectronicos(const QString &carpeta)
{
    // Marked before trying, so that settings which cannot be read are not tried again each time
    // LimpiarVentana runs; the window then goes on pre-printed.
    FAjustesLeidos = true;
    // FPendientes was constructed on the FElectronica object, so it is released first;
    // VerPendientes builds it again on the new one.
    FPendientes.reset();
    FElectronica.reset();
    Atrapar([this, &carpeta] {
        std::optional<AjustesElectronicos> ajustes = LeerAjustes(
            *mFacturacion, carpeta,
            QStringLiteral("Los comprobantes electronicos quedaran pendientes de autorizacion: "));
        if (!ajustes)
            return;
        // The settings are moved into FElectronica; from here on they are read through Ajustes(),
        // as `ajustes` no longer holds them.
        FElectronica = std::make_unique<AutorizacionElectronica>(*mFacturacion, std::move(*ajustes));
        FCitables = std::make_unique<FacturasCitables>(*mFacturacion);
        FContingencia = std::make_unique<ContingenciaConfirma>(*mFacturacion, FElectronica->Ajustes());
        if (!DialogoContingencia)
            DialogoContingencia = new TfContingencia(this);
        // The advance code's upkeep runs beside the operator's work, never in its way;
        // where a service sends the vouchers, the service keeps the codes too.
        if (FElectronica->Ajustes().problema.isEmpty() && !FElectronica->Ajustes().porAutorizador &&
            !findChild<TareaCaea *>()) {
            // The window is the task's parent, which is how findChild above notices one already
            // created; reading the settings again does not start a second.
            auto *tarea = new TareaCaea(*mFacturacion, FElectronica->Ajustes(), this);
            tarea->Iniciar(10000);
        }
        if (!BuscaFacturaCitada) {
            DescripcionBusqueda d;
            d.titulo = QStringLiteral("factura que corrige la nota");
            d.ordenes = {{QStringLiteral("COMPROBANTE"), 0}};
            d.pie = QStringLiteral("<Enter> Cita la factura  <Escape> Corrige un periodo");
            d.columnas = {{QStringLiteral("COMPROBANTE"), QStringLiteral("Comprobante"), 130, Qt::AlignCenter,
                           Qt::AlignCenter, DatasetColumn::Format::Text},
                          {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 100, Qt::AlignCenter,
                           Qt::AlignCenter, DatasetColumn::Format::Date},
                          {QStringLiteral("TOTAL"), QStringLiteral("Total"), 120,
                           Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter, DatasetColumn::Format::Money}};
            d.listaPropia = &FCitables->Lista();
            BuscaFacturaCitada = new TBusquedaIncremental(d, this);
            PeriodoCitado = new TfPeriodoCitado(this);
        }
    });
}

// When it returns true, either `citado` or `periodo` has been filled, the invoice being tried
// first. With no account (IdCuenta 0) the query is skipped and the period is asked at once. A
// failed reading gives up instead of falling back to a period, since the customer may well have
// invoices to cite.
bool TfFacturacion::ElegirCitado(ComprobanteElectronico &c)
{
    bool hayFacturas = false;
    try {
        hayFacturas =
            Cabecera()->IdCuenta() != 0 && FCitables->Leer(Cabecera()->IdCuenta(), Cabecera()->Letra());
    } catch (const DbError &error) {
        Mensaje(QStringLiteral("No se pudieron leer las facturas del cliente: ") + error.message());
        return false;
    }
    // The invoice it corrects, among the customer's; Escape (or none to choose) asks for a period.
    if (hayFacturas && Modal(BuscaFacturaCitada) == 1) {
        // Elegida can come back empty; the period is then asked just as after Escape.
        c.citado = FCitables->Elegida(FElectronica->Ajustes().arca.cuit);
        if (c.citado)
            return true;
    }
    PeriodoCitado->Proponer(eFecha->date());
    if (Modal(PeriodoCitado) != 1)
        return false;
    // Eight digits, year first and without separators: the fifth of March ends in 0305.
    c.periodo = {PeriodoCitado->Desde().toString(QStringLiteral("yyyyMMdd")),
                 PeriodoCitado->Hasta().toString(QStringLiteral("yyyyMMdd"))};
    return true;
}

// ProponerNumeroElectronico and GrabarElectronico dereference this result, so they are to be
// called only for a voucher that has an electronic code.
std::optional<int> TfFacturacion::CodigoElectronico() const
{
    if (!FElectronica)
        return std::nullopt;
    return TipoComprobanteFiscal::Codigo(FTipoComprobante, Cabecera()->Letra());
}

void TfFacturacion::ProponerNumeroElectronico()
{
    Atrapar([this] {
        const int ptoVta = ConfirmaElectronica::PuntoDeVenta(
            FElectronica->Ajustes(), static_cast<int>(Cabecera()->Sucursal()->valorEntero()));
        // A counter seen with an earlier proposal must not be kept beside a number that comes from
        // the electronic series.
        FContadorVisto.reset();
        Cabecera()->NroFactura()->setValue(
            static_cast<double>(FElectronica->NumeroPropuesto(ptoVta, *CodigoElectronico())));
    });
}

// The result says whether the voucher may leave the screen, not whether ARCA authorized it: a
// pending or blocked one returns true because it is stored. False keeps it on screen: a note
// without its citation, a refused or doubtful save, or a rejection.
bool TfFacturacion::GrabarElectronico(const ComprobanteEnEdicion &datos)
{
    const AjustesElectronicos &ajustes = FElectronica->Ajustes();
    ComprobanteElectronico comprobante = ConfirmaElectronica::Comprobante(
        datos, ConfirmaElectronica::PuntoDeVenta(ajustes, static_cast<int>(datos.sucursal)),
        ajustes.alicuotaIvaId);
    comprobante.formaPago = datos.formaPago;
    // Card and coupon count only for form 3. If the operator typed them and then changed to
    // Contado, form 1, both go empty into `comprobante`.
    comprobante.tarjeta = datos.formaPago == 3 ? datos.tarjeta : QString();
    comprobante.cupon = datos.formaPago == 3 ? datos.cupon : QString();
    if (TipoComprobanteFiscal::EsNota(*CodigoElectronico())) {
        // A save in doubt is confirmed again citing what it cited.
        if (FGrabacionDudosa && FCitaDudosa) {
            comprobante.citado = FCitaDudosa->citado;
            comprobante.periodo = FCitaDudosa->periodo;
        } else if (!ElegirCitado(comprobante)) {
            FlatButton1->setFocus();
            return false;
        }
    }
    ResultadoGrabacion grabado;
    try {
        grabado = FElectronica->grabar(datos, comprobante, FGrabacionDudosa);
    } catch (const ErrorFiscal &error) {
        // Nothing stored: the voucher stays on screen to be mended.
        Mensaje(error.mensaje());
        FlatButton1->setFocus();
        return false;
    } catch (const ErrorGrabacion &error) {
        Mensaje(error.texto());
        EnfocarFalla(error.fila());
        return false;
    } catch (const DbError &error) {
        Mensaje(error.message());
        FlatButton1->setFocus();
        return false;
    }
    if (grabado.dudosa) {
        // Perhaps stored: what it would print is kept as it was, as the pre-printed save does.
        if (!FGrabacionDudosa) {
            // Taken at the first doubtful save only. If a second Confirma is in doubt too, the
            // screen may have changed since, while what may be stored is still the first voucher;
            // only FGrabacionDudosa is renewed.
            FImpresionDudosa = datos.Impresion();
            FCitaDudosa = comprobante;
        }
        FGrabacionDudosa = grabado.dudosa;
        Mensaje(grabado.mensaje);
        FlatButton1->setFocus();
        return false;
    }
    // The doubt is settled here, whether the voucher was stored or not, so the three fields are
    // emptied together; left behind, they would be applied to the next voucher. The print data is
    // taken out first, as it may still be needed below.
    FGrabacionDudosa.reset();
    FCitaDudosa.reset();
    const std::optional<DatosImpresion> impresionDudosa = std::exchange(FImpresionDudosa, std::nullopt);
    if (!grabado.grabado) {
        Mensaje(grabado.mensaje);
        ProponerNumeroElectronico();
        FlatButton1->setFocus();
        return false;
    }
    // A rejected voucher stays on screen and is confirmed again from there; ElegirCitado then
    // reads the customer's invoices by this account.
    Cabecera()->setIdCuenta(grabado.idCuenta);
    // A voucher stored before it was changed on screen prints as it was stored.
    const DatosImpresion impresion =
        grabado.yaGrabado && impresionDudosa ? *impresionDudosa : datos.Impresion();

    // The store bounds every call by the settings' time-out; the status line says which step runs.
    const QString estado = Panel3->text();
    ResultadoElectronico resultado = FElectronica->autorizar(
        grabado.idComprobante, [this](const QString &paso) { ProgresoElectronico(paso); });
    Panel3->setText(estado);

    const bool emitido =
        ContingenciaConfirma::Corresponde(resultado) && ResolverContingencia(resultado, impresion);

    // Vouchers of its series that were pending went first: each is named, and printed after it.
    QStringList mensaje;
    // ResolverContingencia has already told the operator about a voucher it issued.
    if (!emitido)
        mensaje << resultado.mensaje;
    QList<qint64> aImprimir;
    Atrapar([&] {
        for (const qint64 id : resultado.autorizadosAntes)
            if (const std::optional<FilaFiscal> f = FElectronica->fila(id)) {
                mensaje << AutorizacionElectronica::AvisoAutorizadoDespues(*f);
                aImprimir << id;
            }
    });
    if (!mensaje.isEmpty())
        Mensaje(mensaje.join(QStringLiteral("\n\n")));
    // A voucher issued in contingency is Autorizado as well, but ResolverContingencia has already
    // sent it to print; without the second condition it would go out twice.
    if (resultado.estado == ResultadoElectronico::Estado::Autorizado && !emitido)
        ImprimirElectronico(resultado.idComprobante, impresion);
    // The screen shows another voucher, so these print from what was stored.
    for (const qint64 id : aImprimir)
        ImprimirElectronico(id, std::nullopt);
    switch (resultado.estado) {
    case ResultadoElectronico::Estado::Autorizado:
        return true;
    case ResultadoElectronico::Estado::Rechazado:
        // Nothing of it stayed stored: back to the operator to fix it, under the series' next number.
        ProponerNumeroElectronico();
        FlatButton1->setFocus();
        return false;
    case ResultadoElectronico::Estado::Pendiente:
    case ResultadoElectronico::Estado::Bloqueado:
        // Stored: it leaves the screen, and is never printed without its CAE.
        return true;
    }
    return true;
}

// Works on the caller's `resultado`: an attempt that fails replaces its message, which
// GrabarElectronico then shows, and one that succeeds sets the state to Autorizado, which lets the
// voucher leave the screen.
bool TfFacturacion::ResolverContingencia(ResultadoElectronico &resultado, const DatosImpresion &impresion)
{
    const ContingenciasPermitidas &permitidas = FElectronica->Ajustes().contingencias;
    // Waiting alone: nothing to choose, the voucher is pending as always.
    if (!permitidas.caea && !permitidas.cai)
        return false;
    const qint64 id = resultado.idComprobante;
    const SituacionContingencia situacion = FContingencia->Situacion(id);
    const QList<OpcionContingencia> opciones = OpcionesContingencia::Ofrecer(situacion);
    // Only waiting can be done: the pending message says it, as without contingencies.
    if (opciones.size() == 1 && opciones.constFirst().eleccion == EleccionContingencia::Esperar)
        return false;
    DialogoContingencia->Ofrecer(OpcionesContingencia::Explicacion(situacion, resultado.mensaje), opciones);
    Modal(DialogoContingencia);
    switch (DialogoContingencia->Elegida()) {
    case EleccionContingencia::Esperar:
        return false;
    case EleccionContingencia::Caea: {
        const ResultadoElectronico caea = FContingencia->ConCaea(id);
        if (caea.estado != ResultadoElectronico::Estado::Autorizado) {
            resultado.mensaje = caea.mensaje;
            return false;
        }
        // The CAEA result replaces `resultado` whole. The vouchers authorized earlier in the same
        // call are set aside and put back, or GrabarElectronico would neither name nor print them.
        const QList<qint64> antes = resultado.autorizadosAntes;
        resultado = caea;
        resultado.autorizadosAntes = antes;
        Mensaje(caea.mensaje);
        ImprimirCaea(id, impresion);
        return true;
    }
    case EleccionContingencia::Cai: {
        const EmisionCai cai = FContingencia->ConCai(id);
        if (!cai.emitido) {
            resultado.mensaje = cai.mensaje;
            return false;
        }
        // Only the state changes here, so the id and the vouchers authorized earlier stay as they
        // were.
        resultado.estado = ResultadoElectronico::Estado::Autorizado;
        Mensaje(cai.mensaje);
        DatosImpresion enFormulario = impresion;
        enFormulario.cai = cai.comprobante.cai;
        enFormulario.caiVencimiento = cai.comprobante.vencimiento.toString(QStringLiteral("dd/MM/yyyy"));
        // The point of sale is padded to 4 digits and the number to 8: letter B, point 3 and
        // number 125 read "B 0003-00000125".
        OfrecerImpresion(QStringLiteral("%1 %2-%3")
                             .arg(cai.comprobante.letra)
                             .arg(cai.comprobante.ptoVta, 4, 10, QLatin1Char('0'))
                             .arg(cai.comprobante.numero, 8, 10, QLatin1Char('0')),
                         enFormulario);
        return true;
    }
    }
    return false;
}

// The voucher is already issued when this runs, so a failed print is only told to the operator and
// does not change the outcome of Confirma. When ParaImprimirCaea gives no row, it ends without
// printing or a message.
void TfFacturacion::ImprimirCaea(qint64 id, const DatosImpresion &impresion)
{
    const AjustesElectronicos &ajustes = FElectronica->Ajustes();
    QString motivo;
    try {
        const std::optional<FilaFiscal> fila = FContingencia->ParaImprimirCaea(id);
        if (!fila)
            return;
        ImpresionGuardada guardada(*mFacturacion, ajustes);
        const ResultadoImpresionElectronica r = ImprimirComprobanteElectronico(
            ConfirmaElectronica::Impresion(impresion, *fila, ajustes, guardada.Emisor()), 2,
            ajustes.carpetaPdf);
        if (!r.aviso.isEmpty())
            Mensaje(r.aviso);
        return;
    } catch (const PrinterError &error) {
        motivo = error.message();
    } catch (const ErrorConversion &error) {
        motivo = QString::fromUtf8(error.what());
    } catch (const DbError &error) {
        motivo = error.message();
    }
    // Reached only through one of the catches, each of which sets `motivo`; a finished print has
    // returned before.
    Mensaje(QStringLiteral("El comprobante quedo emitido con CAEA, pero no se imprimio: %1").arg(motivo));
}

void TfFacturacion::ProgresoElectronico(const QString &paso)
{
    Panel3->setText(paso);
    // setText leaves the drawing to the event loop, which may not run before the next step;
    // repaint draws it at once.
    Panel3->repaint();
}

bool TfFacturacion::ImprimirElectronico(qint64 id, const std::optional<DatosImpresion> &pantalla)
{
    const ImpresionAutorizada impresion = ImprimirAutorizado(*mFacturacion, *FElectronica, id, pantalla,
                                                             QStringLiteral("Se imprime con F9 en Cliente."));
    // Shown before looking at the outcome, so a voucher that did print can bring messages too.
    for (const QString &mensaje : impresion.mensajes)
        Mensaje(mensaje);
    return impresion.impreso;
}

void TfFacturacion::ReintentarPendientes()
{
    if (!FElectronica || FReintentando)
        return;
    FReintentando = true;
    // Clears the flag on every way out, an exception included; left set, F9 and F11 would do
    // nothing from then on.
    const auto alTerminar = qScopeGuard([this] { FReintentando = false; });
    const QString estado = Panel3->text();
    const QList<ResultadoElectronico> resultados =
        FElectronica->reintentarPendientes([this](const QString &paso) { ProgresoElectronico(paso); });
    Panel3->setText(estado);
    QStringList mensaje;
    // The authorized ones are left out because sinImprimir names them below; otherwise they could
    // appear twice.
    for (const ResultadoElectronico &r : resultados)
        if (r.estado != ResultadoElectronico::Estado::Autorizado)
            mensaje << r.mensaje;
    // Every authorized voucher no station printed: those just authorized, and any whose print failed.
    QList<FilaFiscal> aImprimir;
    Atrapar([&] { aImprimir = FElectronica->sinImprimir(); });
    // Prepending puts the authorized vouchers ahead of the unresolved ones, in reverse: with A and
    // B to print and a message M, the text reads B, A, M, while the printing goes A, B.
    for (const FilaFiscal &f : aImprimir)
        mensaje.prepend(AutorizacionElectronica::AvisoAutorizadoDespues(f));
    if (mensaje.isEmpty())
        mensaje << QStringLiteral(
            "No hay comprobantes electronicos pendientes de autorizacion ni de impresion.");
    Mensaje(mensaje.join(QStringLiteral("\n\n")));
    for (const FilaFiscal &f : aImprimir)
        ImprimirElectronico(f.idComprobante, std::nullopt);
}

void TfFacturacion::VerPendientes()
{
    if (!FElectronica || FReintentando)
        return;
    // Held for as long as the list is open, since Modal returns only when it closes; F9 cannot
    // start a retry over the same vouchers meanwhile.
    FReintentando = true;
    const auto alTerminar = qScopeGuard([this] { FReintentando = false; });
    if (!Pendientes)
        Pendientes = new TfPendientes(this);
    if (!FPendientes)
        FPendientes = std::make_unique<ComprobantesPendientes>(*mFacturacion, *FElectronica);
    // Prepared at each opening, not just the first: the window is kept, while FPendientes is a new
    // object after the settings are read again. Vouchers authorized from the list print as stored,
    // because the screen may hold a different one.
    Pendientes->Preparar(FPendientes.get(), [this](const QList<qint64> &autorizados) {
        for (const qint64 id : autorizados)
            ImprimirElectronico(id, std::nullopt);
    });
    Modal(Pendientes);
}

} // namespace Vantero
