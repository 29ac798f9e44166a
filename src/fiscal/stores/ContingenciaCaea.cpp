/*
 * Issues vouchers under an advance code (CAEA) when no CAE can be had, and later reports them to
 * ARCA. A voucher enters either by being saved directly with a code or by being moved from its CAE
 * series while still unsent; both take the code of the fortnight of the voucher's date and the
 * next number of a CAEA point of sale. A reporting round then walks the queue series by series
 * under a lock shared between stations, sending rows or asking ARCA about doubtful ones. Finally
 * it reports the points of sale that had no movement in an ended fortnight. FRegistro holds the
 * state that links these steps.
 */
#include "ContingenciaCaea.h"

#include "ClienteWsfe.h"
#include "Connection.h"
#include "DbError.h"
#include "ErrorFiscal.h"
#include "ErrorGrabacion.h"
#include "GrabadorComprobante.h"
#include "LectorWsfe.h"
#include "NumeroElectronico.h"
#include "RegistroFiscal.h"
#include "SerieElectronica.h"
#include "SolicitudElectronica.h"
#include "SolicitudGuardada.h"
#include "TicketCompartido.h"
#include "TmFacturacion.h"

#include <algorithm>

namespace {

using Estado = ResultadoElectronico::Estado;

const QString PasoContingencia = QStringLiteral("Comprobante con CAEA");
// ARCA's code for a number that is not the next of its series.
constexpr int CodigoNoSigue = 10016;

QString Dia(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString Nombre(const FilaCaea &f)
{
    return NumeroElectronico::ConTipo(f.cbteTipo, f.ptoVta, f.numero);
}

QString Vigencia(const CaeaVigente &c)
{
    return QStringLiteral("del %1 al %2").arg(Dia(c.desde), Dia(c.hasta));
}

int CodigoAmbiente(const AjustesElectronicos &a)
{
    return a.arca.ambiente == Ambiente::Produccion ? 2 : 1;
}

// Failures of moving or reading a voucher come back through here as a result with its reason,
// instead of as an exception.
ResultadoElectronico Pendiente(qint64 id, const QString &mensaje)
{
    ResultadoElectronico r;
    r.idComprobante = id;
    r.estado = Estado::Pendiente;
    r.mensaje = mensaje;
    return r;
}

} // namespace

// One round of reports: the client, and what the round did.
struct ContingenciaCaea::Ronda
{
    // Both are references, so a round must not outlive the client and the callback it was started
    // with.
    ClienteWsfe &wsfe;
    const Progreso &progreso;
    ResumenInformeCaea resumen;

    void avisar(const QString &paso) const
    {
        if (progreso)
            progreso(paso);
    }
};

// FRegistro reads the member FAjustes because the parameter has been moved from by then. Members
// are initialized in the order the class declares them, so FAjustes has to be declared before
// FRegistro.
ContingenciaCaea::ContingenciaCaea(TmFacturacion &datos, AjustesElectronicos ajustes, Reloj reloj)
    : FDatos(datos), FAjustes(std::move(ajustes)), FReloj(std::move(reloj)),
      FRegistro(datos, FAjustes.arca.cuit, CodigoAmbiente(FAjustes))
{}

ContingenciaCaea::~ContingenciaCaea() = default;

QPair<int, int> ContingenciaCaea::Quincena(const QDate &dia)
{
    // The period is year * 100 + month: 15 March 2024 gives {202403, 1} and the 16th gives
    // {202403, 2}.
    return {dia.year() * 100 + dia.month(), dia.day() <= 15 ? 1 : 2};
}

QDate ContingenciaCaea::InicioQuincena(int periodo, int orden)
{
    // The inverse of Quincena for the first day: 202403 with order 2 gives 16 March 2024.
    return QDate(periodo / 100, periodo % 100, orden == 1 ? 1 : 16);
}

QDateTime ContingenciaCaea::Ahora() const
{
    return FReloj ? FReloj() : QDateTime::currentDateTime();
}

Connection &ContingenciaCaea::Bloqueo()
{
    // Opened on first use and then kept, so the login ticket and the series locks share one
    // connection.
    if (!FBloqueo)
        FBloqueo = SerieElectronica::AbrirBloqueo(FDatos, FAjustes.arca.tiempoMaximoMs);
    return *FBloqueo;
}

std::unique_ptr<ClienteWsfe> ContingenciaCaea::Cliente()
{
    // A settings problem stops here, before the lock connection is opened or a ticket is asked
    // for.
    if (!FAjustes.problema.isEmpty())
        throw ErrorFiscal(ErrorFiscal::Tipo::Configuracion, PasoContingencia, FAjustes.problema);
    const TicketAcceso ticket = TicketCompartido(FDatos, Bloqueo(), FAjustes.arca).Obtener();
    return std::make_unique<ClienteWsfe>(FAjustes.arca, ticket);
}

bool ContingenciaCaea::Disponible()
{
    // The tables are checked first; without them the registry is not queried.
    return RegistroCaea::TieneTablas(FDatos) && !FRegistro.PuntosDeVenta().isEmpty();
}

int ContingenciaCaea::PuntoDeVenta(int preferido)
{
    const QList<int> puntos = FRegistro.PuntosDeVenta();
    if (puntos.isEmpty())
        throw ErrorFiscal(ErrorFiscal::Tipo::Configuracion, PasoContingencia,
                          QStringLiteral("la instalacion no tiene puntos de venta para CAEA "
                                         "(ELECTRONICA_CAEA_PUNTOS)"));
    // The station's own CAEA point of sale, so that two counters never share a series.
    if (FAjustes.puntoVentaCaea != 0) {
        // A station point missing from the list is an error, not a reason to fall back on another
        // one, since that would put this station on a series that may be another's.
        if (!puntos.contains(FAjustes.puntoVentaCaea))
            throw ErrorFiscal(
                ErrorFiscal::Tipo::Configuracion, PasoContingencia,
                QStringLiteral("el punto de venta para CAEA de esta estacion (%1, PuntoVentaCaea= "
                               "de Electronica.ini) no esta en ELECTRONICA_CAEA_PUNTOS")
                    .arg(FAjustes.puntoVentaCaea));
        return FAjustes.puntoVentaCaea;
    }
    // Without a station setting, the caller's point is kept if it is a CAEA one, else the first of
    // the list is used.
    return puntos.contains(preferido) ? preferido : puntos.constFirst();
}

std::optional<CaeaVigente> ContingenciaCaea::Vigente()
{
    return FRegistro.CaeaDe(Ahora().date());
}

// Looks up which codes are not stored, asks ARCA for those and saves what it grants. Fiscal and
// database errors become warnings, so the caller can go on; codes saved before the error stay
// saved.
QStringList ContingenciaCaea::AsegurarCodigos(const Progreso &progreso)
{
    QStringList avisos;
    try {
        const QDate hoy = Ahora().date();
        const QPair<int, int> actual = Quincena(hoy);
        const QPair<int, int> siguiente = actual.second == 1
                                              ? QPair<int, int>{actual.first, 2}
                                              : Quincena(hoy.addMonths(1).addDays(1 - hoy.day()));
        QList<QPair<int, int>> faltan;
        if (!FRegistro.Caea(actual.first, actual.second))
            faltan.append(actual);
        if (hoy >= InicioQuincena(siguiente.first, siguiente.second).addDays(-DiasAntes) &&
            !FRegistro.Caea(siguiente.first, siguiente.second))
            faltan.append(siguiente);
        // With nothing to ask for, it leaves before Cliente(), so no ticket is needed.
        if (faltan.isEmpty())
            return avisos;
        if (progreso)
            progreso(QStringLiteral("Ingresando a ARCA..."));
        const std::unique_ptr<ClienteWsfe> wsfe = Cliente();
        for (const auto &[periodo, orden] : faltan) {
            const QString quincena =
                QStringLiteral("%1 de %2/%3")
                    .arg(orden == 1 ? QStringLiteral("primera quincena") : QStringLiteral("segunda quincena"))
                    .arg(periodo % 100, 2, 10, QLatin1Char('0'))
                    .arg(periodo / 100);
            if (progreso)
                progreso(QStringLiteral("Solicitando a ARCA el CAEA de la %1...").arg(quincena));
            // A code already given (by a request whose answer was lost, or another
            // station) is refused to a new request: only looking it up gets it.
            CaeaOtorgado c = wsfe->SolicitarCaea(periodo, orden);
            if (!c.otorgado()) {
                const CaeaOtorgado consultado = wsfe->ConsultarCaea(periodo, orden);
                if (consultado.otorgado())
                    c = consultado;
            }
            // A refusal only adds a warning; the loop still tries the other fortnight.
            if (c.otorgado())
                FRegistro.Guardar(c);
            else
                avisos.append(QStringLiteral("ARCA no dio el CAEA de la %1: %2")
                                  .arg(quincena, LectorWsfe::Texto(c.errores + c.observaciones)));
        }
    } catch (const ErrorFiscal &error) {
        avisos.append(error.mensaje());
    } catch (const DbError &error) {
        avisos.append(QStringLiteral("La base de datos no respondio: ") + error.message());
    }
    return avisos;
}

// Checks the voucher, picks its point of sale, code and number, and leaves the saving to
// GrabadorComprobante. It does not contact ARCA: the report is left to informarPendientes. Unlike
// trasladar, it lets its errors out as exceptions.
ResultadoGrabacion ContingenciaCaea::grabar(const ComprobanteEnEdicion &datos,
                                            const ComprobanteElectronico &e,
                                            const std::optional<GrabacionDudosa> &pendiente)
{
    const SolicitudElectronica::Armado armado =
        SolicitudElectronica::Armar(e, {FAjustes.alicuotaIvaId, FAjustes.umbralIdentificacionCentavos});
    // Refused data stops here, before a number is sought.
    if (!armado.rechazo.isEmpty())
        throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoContingencia, armado.rechazo);
    SolicitudComprobante s = armado.solicitud;
    std::optional<CaeaVigente> caea;
    try {
        s.ptoVta = PuntoDeVenta(e.puntoVenta);
        // The code goes by the voucher's date, not today's: one dated the 15th and saved on the
        // 16th takes the first fortnight's code.
        caea = FRegistro.CaeaDe(e.fecha);
        if (caea)
            s.cbteNro = FRegistro.Proximo(s.ptoVta, s.cbteTipo);
    } catch (const DbError &error) {
        // A database failure while numbering is presented as a failure of the numbering step of
        // the save. The ErrorFiscal of PuntoDeVenta is not caught here and reaches the caller as
        // it is.
        throw ErrorGrabacion(PasoGrabacion::NroFactura, error.message());
    }
    if (!caea)
        throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoContingencia,
                          QStringLiteral("no hay CAEA para la quincena del %1").arg(Dia(e.fecha)));
    // Taken once, before saving: the later report sends this moment of issue, not the moment of
    // reporting.
    const QDateTime emitido = Ahora();
    GrabadorComprobante grabador(FDatos);
    // The callback ties the code and the request to the id it is given. It holds references to
    // caea, s and emitido, so it must run before this function returns, as it does within grabar
    // below.
    grabador.numerarAparte({NumeroElectronico::Almacenado(s.ptoVta, s.cbteNro),
                            NumeroElectronico::ConTipo(s.cbteTipo, s.ptoVta, s.cbteNro),
                            [&](qint64 id) { FRegistro.Registrar(id, *caea, s, emitido); }});
    return grabador.grabar(datos, pendiente);
}

// Moves a saved but unsent electronic voucher from its CAE series to a CAEA one, with a new point
// of sale and number. Whatever prevents it comes back as a Pendiente result with the reason.
ResultadoElectronico ContingenciaCaea::trasladar(qint64 id)
{
    try {
        const std::optional<FilaFiscal> f = RegistroFiscal(FDatos).Leer(id);
        if (!f)
            return Pendiente(
                id, QStringLiteral("El comprobante %1 no es un comprobante electronico grabado.").arg(id));
        const QString nombre = NumeroElectronico::ConTipo(f->cbteTipo, f->ptoVta, f->numero);
        // Only an unsent voucher may move. One already sent may hold a CAE at ARCA, and issuing it
        // again with a CAEA would make two vouchers of one sale.
        if (f->estado != EstadoFiscal::Listo)
            return Pendiente(
                id, QStringLiteral("La %1 ya fue enviada a ARCA y no se sabe si la autorizo: no puede "
                                   "emitirse con CAEA. Se resuelve preguntando a ARCA cuando responda.")
                        .arg(nombre));
        const QDate fecha = QDate::fromString(f->solicitud.cbteFch, QStringLiteral("yyyyMMdd"));
        const std::optional<CaeaVigente> caea = FRegistro.CaeaDe(fecha);
        if (!caea)
            return Pendiente(id,
                             QStringLiteral("No hay CAEA para la quincena del %1: la %2 queda pendiente de "
                                            "autorizacion.")
                                 .arg(Dia(fecha), nombre));
        // Only the point of sale and the number change in this copy; date, amounts and receiver
        // stay as saved.
        SolicitudComprobante s = f->solicitud;
        s.ptoVta = PuntoDeVenta(f->ptoVta);
        // Its CAE series is held meanwhile, so that no station sends it at that moment.
        SerieElectronica serie(FDatos, Bloqueo());
        try {
            // The lock is on the old series, the one another station would be sending from, and
            // must be held before Trasladar runs. A timeout means that another station has it and
            // gives a retry message; other database errors go to the outer handler.
            serie.Bloquear(f->ptoVta, f->cbteTipo);
        } catch (const DbError &error) {
            if (!error.isTimeout())
                throw;
            return Pendiente(
                id, QStringLiteral("Otra estacion esta autorizando comprobantes de la serie de la %1: "
                                   "intente de nuevo.")
                        .arg(nombre));
        }
        s.cbteNro = FRegistro.Proximo(s.ptoVta, s.cbteTipo);
        // The state was read before the lock was held, so the voucher may have been sent since; a
        // false result covers that case.
        const bool trasladado = FRegistro.Trasladar(id, *caea, s, Ahora());
        serie.Soltar();
        if (!trasladado)
            return Pendiente(
                id, QStringLiteral("La %1 ya no esta lista para enviar (otra estacion la envio): no se "
                                   "emitio con CAEA.")
                        .arg(nombre));
        return Emitido(id);
    } catch (const ErrorFiscal &error) {
        return Pendiente(id, error.mensaje());
    } catch (const DbError &error) {
        return Pendiente(id, QStringLiteral("No se pudo emitir con CAEA; la base de datos no respondio: ") +
                                 error.message());
    }
}

// Reports the voucher as authorized although ARCA may not have been told yet: the code was granted
// in advance. The caea flag tells it from a CAE voucher, and the cae field carries the advance
// code. The expiry is the end of the code's validity, while the report deadline appears only in
// the message.
ResultadoElectronico ContingenciaCaea::Emitido(qint64 id)
{
    std::optional<FilaCaea> f;
    try {
        f = FRegistro.Leer(id);
    } catch (const DbError &error) {
        return Pendiente(id, QStringLiteral("No se pudo leer el comprobante emitido con CAEA: ") +
                                 error.message());
    }
    if (!f)
        return Pendiente(id, QStringLiteral("El comprobante %1 no fue emitido con CAEA.").arg(id));
    ResultadoElectronico r;
    r.estado = Estado::Autorizado;
    r.caea = true;
    r.idComprobante = id;
    r.ptoVta = f->ptoVta;
    r.cbteTipo = f->cbteTipo;
    r.numero = f->numero;
    r.cae = f->caea;
    r.caeVencimiento = f->vigenciaHasta;
    r.mensaje =
        QStringLiteral("%1 emitida con CAEA %2 (vigente hasta el %3). Se informa a ARCA en cuanto responda; "
                       "plazo: %4.")
            .arg(Nombre(*f), f->caea, Dia(f->vigenciaHasta), Dia(f->tope));
    return r;
}

// Builds a fiscal row in memory from the CAEA one, so that ConfirmaElectronica::Impresion can
// print it like a CAE voucher. The state is set to Autorizado whatever became of the report. A
// voucher not issued with a CAEA gives nullopt, and a database error goes to the caller.
std::optional<FilaFiscal> ContingenciaCaea::ParaImprimir(qint64 id)
{
    const std::optional<FilaCaea> c = FRegistro.Leer(id);
    if (!c)
        return std::nullopt;
    FilaFiscal f;
    f.idComprobante = id;
    f.ptoVta = c->ptoVta;
    f.cbteTipo = c->cbteTipo;
    f.numero = c->numero;
    f.estado = EstadoFiscal::Autorizado;
    f.solicitud = c->solicitud;
    f.cae = c->caea;
    f.caeVencimiento = c->vigenciaHasta;
    f.caea = true;
    return f;
}

// Stores the final state and its reason, and warns. Detener leaves the rest of this series for
// another round, since its numbers go in order, while the other series continue.
ContingenciaCaea::Paso ContingenciaCaea::Rechazar(Ronda &ronda, const FilaCaea &f, EstadoCaea estado,
                                                  const QString &codigo, const QString &mensaje,
                                                  const std::optional<QByteArray> &respuesta)
{
    FRegistro.Cambiar(f.idComprobante, estado, codigo, mensaje, respuesta);
    ronda.resumen.avisos.append(mensaje);
    return Paso::Detener;
}

// Sends one report and turns the answer into a stored state and a step for the round. It calls
// Resolver when the outcome is in doubt, and Resolver may call it back; reenvios bounds that
// exchange. The caller must hold the lock of the series.
ContingenciaCaea::Paso ContingenciaCaea::Enviar(Ronda &ronda, const FilaCaea &f, int reenvios)
{
    using EstadoInforme = ResultadoInformeCaea::Estado;
    // The deadline day itself is still in time: with a tope of 20 March the report goes out on the
    // 20th and is Vencido on the 21st.
    if (Ahora().date() > f.tope)
        return Rechazar(
            ronda, f, EstadoCaea::Vencido, QString(),
            QStringLiteral("El plazo para informar la %1 (CAEA %2) vencio el %3: ARCA ya no la recibe. "
                           "Avise al administrador.")
                .arg(Nombre(f), f.caea, Dia(f.tope)));
    // Noted before the request leaves. Done afterwards, a stop in between would leave no trace
    // that ARCA may already have the report.
    FRegistro.Informando(f.idComprobante);
    ronda.avisar(QStringLiteral("Informando a ARCA la %1...").arg(Nombre(f)));
    const ResultadoInformeCaea r =
        ronda.wsfe.InformarCaea(f.solicitud, f.caea, f.emitido.toString(QStringLiteral("yyyyMMddhhmmss")));
    const QString mensaje = r.error ? r.error->mensaje() : QString();
    const QString codigo = r.error ? r.error->codigo() : QString();
    switch (r.estado) {
    case EstadoInforme::Informado:
        FRegistro.Informado(f.idComprobante, LectorWsfe::Texto(r.respuesta.observaciones), r.respuestaXml);
        ++ronda.resumen.informados;
        return Paso::Sigue;
    case EstadoInforme::Rechazado: {
        // The code is looked for among all the errors, as it need not come first.
        const bool noSigue = std::any_of(r.respuesta.errores.cbegin(), r.respuesta.errores.cend(),
                                         [](const MensajeServicio &m) { return m.code == CodigoNoSigue; });
        if (noSigue) {
            // Its number is taken: by this very report (an earlier answer lost), or by
            // another voucher. Only asking tells.
            FRegistro.Cambiar(f.idComprobante, EstadoCaea::Incierto, codigo, mensaje, r.respuestaXml);
            // No resend is allowed here, and the refusal goes along: if ARCA turns out not to hold
            // the number, that refusal stands.
            return Resolver(ronda, f, 0, r.error);
        }
        return Rechazar(
            ronda, f, EstadoCaea::Rechazado, codigo,
            QStringLiteral("ARCA no acepto el informe de la %1 (CAEA %2): avise al administrador.\n%3")
                .arg(Nombre(f), f.caea, mensaje),
            r.respuestaXml);
    }
    case EstadoInforme::NoEnviado:
        // The request did not go out, so the row returns to AInformar and a later round can send
        // it without asking first.
        FRegistro.Cambiar(f.idComprobante, EstadoCaea::AInformar, codigo, mensaje);
        ronda.resumen.avisos.append(mensaje);
        return Paso::SinServicio;
    case EstadoInforme::Incierto:
        FRegistro.Cambiar(f.idComprobante, EstadoCaea::Incierto, codigo, mensaje, r.respuestaXml);
        // Starting with one resend: Enviar(1) in doubt, Resolver(1) finds nothing, Enviar(0) in
        // doubt again, Resolver(0) stops.
        return Resolver(ronda, f, reenvios, std::nullopt);
    }
    return Paso::SinServicio;
}

// Settles a doubtful report by asking ARCA for the number. If it holds this same voucher, the
// report counts as done; if it holds another, the row is refused; if it holds none, the earlier
// refusal stands, or the report is sent again while reenvios lasts.
ContingenciaCaea::Paso ContingenciaCaea::Resolver(Ronda &ronda, const FilaCaea &f, int reenvios,
                                                  const std::optional<ErrorFiscal> &rechazo)
{
    ronda.avisar(QStringLiteral("Verificando en ARCA el informe de la %1...").arg(Nombre(f)));
    try {
        const ComprobanteConsultado c = ronda.wsfe.Consultar(f.ptoVta, f.cbteTipo, f.numero);
        if (c.existe) {
            // The number alone proves nothing, as another voucher may have taken it. Emission
            // type, code and contents must all match before the row is closed.
            if (c.emisionTipo == QLatin1String("CAEA") && c.codAutorizacion == f.caea &&
                SolicitudGuardada::Coincide(f.solicitud, c.comprobante)) {
                // The confirmation comes from a query, so there is no report answer to keep and an
                // empty one is passed.
                FRegistro.Informado(f.idComprobante, LectorWsfe::Texto(c.observaciones), QByteArray());
                ++ronda.resumen.informados;
                return Paso::Sigue;
            }
            return Rechazar(
                ronda, f, EstadoCaea::Rechazado, QString::number(CodigoNoSigue),
                QStringLiteral("En ARCA la %1 es otro comprobante (%2 %3, fecha %4), no el emitido con "
                               "el CAEA %5: avise al administrador.")
                    .arg(Nombre(f), c.emisionTipo, c.codAutorizacion, c.comprobante.cbteFch, f.caea));
        }
        // ARCA does not hold it: the report never took effect.
        if (rechazo)
            return Rechazar(ronda, f, EstadoCaea::Rechazado, rechazo->codigo(),
                            QStringLiteral("ARCA no acepto el informe de la %1 (CAEA %2): avise al "
                                           "administrador.\n%3")
                                .arg(Nombre(f), f.caea, rechazo->mensaje()));
        // The row is already Incierto at this point and stays so; when it is taken up again, ARCA
        // is asked before anything is sent.
        if (reenvios <= 0) {
            ronda.resumen.avisos.append(
                QStringLiteral("ARCA todavia no registra el informe de la %1; se le preguntara de nuevo.")
                    .arg(Nombre(f)));
            return Paso::Detener;
        }
        return Enviar(ronda, f, reenvios - 1);
    } catch (const ErrorFiscal &error) {
        // The question itself failed, so the doubt remains. SinServicio ends the whole round, not
        // just this series.
        FRegistro.Cambiar(f.idComprobante, EstadoCaea::Incierto, error.codigo(), error.mensaje());
        ronda.resumen.avisos.append(
            QStringLiteral(
                "No se sabe todavia si ARCA recibio el informe de la %1: se le preguntara antes de "
                "informar nada mas de esa serie, y no se informara dos veces.\n%2")
                .arg(Nombre(f), error.mensaje()));
        return Paso::SinServicio;
    }
}

// Goes through each ended code with each CAEA point of sale and tells ARCA which pairs had no
// vouchers. Errors of the service or the database are not handled here; they end the round in
// informarPendientes.
void ContingenciaCaea::InformarSinMovimiento(Ronda &ronda)
{
    const QList<int> puntos = FRegistro.PuntosDeVenta();
    for (const CaeaVigente &caea : FRegistro.Terminados(Ahora().date())) {
        for (const int pto : puntos) {
            // Any stored result skips the pair, a refusal included, so a refused pair is not sent
            // again; pendientes goes on listing it.
            if (FRegistro.ConMovimiento(caea.caea, pto) || FRegistro.SinMovimiento(caea.caea, pto))
                continue;
            // A report whose answer was lost went through: sent again, ARCA would refuse it.
            if (ronda.wsfe.ConsultarSinMovimiento(pto, caea.caea).informado(pto)) {
                FRegistro.AnotarSinMovimiento(caea.caea, pto, EstadoCaea::Informado, QString(), QString());
                ++ronda.resumen.sinMovimiento;
                continue;
            }
            ronda.avisar(QStringLiteral("Informando a ARCA el punto de venta %1 sin movimiento...").arg(pto));
            const RespuestaSinMovimiento r = ronda.wsfe.InformarSinMovimiento(pto, caea.caea);
            if (r.aceptado()) {
                FRegistro.AnotarSinMovimiento(caea.caea, pto, EstadoCaea::Informado, QString(), QString());
                ++ronda.resumen.sinMovimiento;
                continue;
            }
            const QString mensaje =
                QStringLiteral(
                    "ARCA no acepto el punto de venta %1 sin movimiento en la quincena %2 (CAEA %3): %4")
                    .arg(pto)
                    .arg(Vigencia(caea), caea.caea, LectorWsfe::Texto(r.errores));
            // Only the first error's code is stored, while the message carries the text of them
            // all. A refusal does not stop the remaining pairs.
            FRegistro.AnotarSinMovimiento(
                caea.caea, pto, EstadoCaea::Rechazado,
                r.errores.isEmpty() ? QString() : QString::number(r.errores.first().code), mensaje);
            ronda.resumen.avisos.append(mensaje);
        }
    }
}

// Runs one reporting round: the queued vouchers first, then the points without movement. Fiscal
// and database errors end up as warnings in the summary.
ResumenInformeCaea ContingenciaCaea::informarPendientes(const Progreso &progreso)
{
    ResumenInformeCaea resumen;
    try {
        const QList<FilaCaea> cola = FRegistro.PorInformar();
        const bool sinMovimiento = !FRegistro.Terminados(Ahora().date()).isEmpty();
        // An empty queue is not enough to leave: an ended code may still need its report without
        // movement, which also takes a login.
        if (cola.isEmpty() && !sinMovimiento)
            return resumen;
        if (progreso)
            progreso(QStringLiteral("Ingresando a ARCA..."));
        const std::unique_ptr<ClienteWsfe> wsfe = Cliente();
        Ronda ronda{*wsfe, progreso, {}};
        bool sinServicio = false;
        // The loop has no step of its own: each turn handles one run of rows of the same series
        // and moves i past it. Rows of a series must therefore come together in the queue. With
        // series X, X, Y, the first turn covers 0 and 1 and the second covers 2.
        for (qsizetype i = 0; i < cola.size() && !sinServicio;) {
            const int ptoVta = cola[i].ptoVta;
            const int cbteTipo = cola[i].cbteTipo;
            qsizetype fin = i;
            while (fin < cola.size() && cola[fin].ptoVta == ptoVta && cola[fin].cbteTipo == cbteTipo)
                ++fin;
            // One station reports a series at a time, in its numbers' order.
            SerieElectronica serie(FDatos, Bloqueo());
            try {
                serie.Bloquear(ptoVta, cbteTipo);
            } catch (const DbError &error) {
                if (!error.isTimeout())
                    throw;
                ronda.resumen.avisos.append(
                    QStringLiteral("Otra estacion esta informando comprobantes del punto de venta %1.")
                        .arg(ptoVta));
                // A series held elsewhere is skipped whole, and the round goes on with the next.
                i = fin;
                continue;
            }
            for (; i < fin; ++i) {
                // Read again under the hold: another station may have reported it.
                const std::optional<FilaCaea> f = FRegistro.Leer(cola[i].idComprobante);
                if (!f || f->estado == EstadoCaea::Informado)
                    continue;
                // Only a row still AInformar is sent straight away. Any other may already be at
                // ARCA, so it is asked about first; both ways allow one resend.
                const Paso paso = f->estado == EstadoCaea::AInformar ? Enviar(ronda, *f, 1)
                                                                     : Resolver(ronda, *f, 1, std::nullopt);
                if (paso == Paso::Sigue)
                    continue;
                // Detener gives up this series only; SinServicio also ends the outer loop. Either
                // way i jumps to the end of the run and the lock is released below.
                sinServicio = paso == Paso::SinServicio;
                i = fin;
                break;
            }
            serie.Soltar();
        }
        // Skipped when the service failed, as these reports need it too.
        if (!sinServicio)
            InformarSinMovimiento(ronda);
        resumen = ronda.resumen;
    } catch (const ErrorFiscal &error) {
        resumen.avisos.append(error.mensaje());
    } catch (const DbError &error) {
        resumen.avisos.append(QStringLiteral("La base de datos no respondio: ") + error.message());
    }
    try {
        // Counted again from the database, after a failed round as well, so it includes what other
        // stations added or reported meanwhile.
        resumen.quedan = static_cast<int>(FRegistro.PorInformar().size());
    } catch (const DbError &) {
        // The count is for the progress line only.
    }
    return resumen;
}

// Lists what is still owed to ARCA from the stored state alone, without contacting it: first the
// vouchers, then the points without movement. Database errors go to the caller.
QList<PendienteCaea> ContingenciaCaea::pendientes()
{
    const QDateTime ahora = Ahora();
    // The deadline runs to the last second of its day, in line with the date check in Enviar. At
    // 22:00 on the day itself 7199 seconds remain; once it has passed the count is negative.
    const auto limite = [](const QDate &tope) { return QDateTime(tope, QTime(23, 59, 59)); };
    QList<PendienteCaea> lista;
    for (const FilaCaea &f : FRegistro.Pendientes()) {
        PendienteCaea p;
        p.idComprobante = f.idComprobante;
        p.caea = f.caea;
        p.ptoVta = f.ptoVta;
        p.cbteTipo = f.cbteTipo;
        p.numero = f.numero;
        p.estado = f.estado;
        p.limite = limite(f.tope);
        p.segundosRestantes = ahora.secsTo(p.limite);
        p.descripcion = Nombre(f);
        p.codigo = f.codigo;
        p.mensaje = f.mensaje;
        lista.append(p);
    }
    const QList<int> puntos = FRegistro.PuntosDeVenta();
    for (const CaeaVigente &caea : FRegistro.Terminados(ahora.date())) {
        for (const int pto : puntos) {
            if (FRegistro.ConMovimiento(caea.caea, pto))
                continue;
            const std::optional<EstadoCaea> estado = FRegistro.SinMovimiento(caea.caea, pto);
            // Only an accepted report takes the pair off the list; a refused one stays, with its
            // state.
            if (estado == EstadoCaea::Informado)
                continue;
            // This entry stands for a point of sale, not a voucher, so it gets no voucher id, type
            // or number.
            PendienteCaea p;
            p.caea = caea.caea;
            p.ptoVta = pto;
            // No stored result means that the pair has not been settled yet, so it shows as still
            // to report.
            p.estado = estado.value_or(EstadoCaea::AInformar);
            p.limite = limite(caea.tope);
            p.segundosRestantes = ahora.secsTo(p.limite);
            p.descripcion = QStringLiteral("Punto de venta %1 sin movimiento en la quincena %2")
                                .arg(pto)
                                .arg(Vigencia(caea));
            lista.append(p);
        }
    }
    return lista;
}
