/*
 * Stores electronic invoices and notes and obtains ARCA's authorization (CAE) for them, one series
 * (point of sale plus voucher type) at a time. grabar validates and saves a voucher as ready under
 * a proposed number; autorizar, called afterwards with its id, either waits for a separate service
 * to do the work or runs the series itself. In the second case AutorizarSerie locks the series and
 * passes its queue to Procesar, which hands each voucher to Enviar or, when an earlier answer is
 * in doubt, to Resolver. The fiscal state is written before a request goes out and again after its
 * answer, so an interrupted attempt is settled later by asking ARCA. Failures of ARCA or the
 * database during authorization come back as outcomes, while grabar throws.
 */
#include "AutorizacionElectronica.h"

#include "ClienteWsfe.h"
#include "Connection.h"
#include "DbError.h"
#include "ErrorFiscal.h"
#include "ErrorGrabacion.h"
#include "EstadoAutorizador.h"
#include "GrabadorComprobante.h"
#include "LectorWsfe.h"
#include "NumeroElectronico.h"
#include "PasoFiscal.h"
#include "SerieElectronica.h"
#include "SolicitudElectronica.h"
#include "SolicitudGuardada.h"
#include "TicketCompartido.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <algorithm>
#include <QElapsedTimer>
#include <QThread>

namespace {

using Estado = ResultadoElectronico::Estado;

// Step named in the errors grabar raises before anything is stored.
const QString PasoComprobante = QStringLiteral("Comprobante electronico");
// ARCA's code for a number that is not the next of its series (or a date before the last voucher's).
const QString CodigoNoSigue = QStringLiteral("10016");

// Takes the number apart from the row because messages also name vouchers this database may not
// hold, such as ARCA's last one of the series.
QString Nombre(const FilaFiscal &f, qint64 numero)
{
    return NumeroElectronico::ConTipo(f.cbteTipo, f.ptoVta, numero);
}

QString Nombre(const FilaFiscal &f)
{
    return Nombre(f, f.numero);
}

// Text in another format gives an invalid QDate, not an error.
QDate Fecha(const QString &yyyymmdd)
{
    return QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
}

// The sign is written apart because integer division loses it for small amounts: -5 gives "-", 0
// and 05, so "-0,05"; 123405 gives "1234,05".
QString Importe(qint64 centavos)
{
    return QStringLiteral("%1%2,%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(std::abs(centavos) / 100)
        .arg(std::abs(centavos) % 100, 2, 10, QLatin1Char('0'));
}

// Used only to tell two vouchers apart in a blocking message; type 99 shows no number.
QString Documento(const SolicitudComprobante &s)
{
    return s.docTipo == 99 ? QStringLiteral("sin identificar")
                           : QStringLiteral("%1 %2").arg(s.docTipo).arg(s.docNro);
}

// The voucher of `f`'s series kept in `filas`; end() when there is none.
QList<FilaFiscal>::iterator DeSuSerie(QList<FilaFiscal> &filas, const FilaFiscal &f)
{
    return std::find_if(filas.begin(), filas.end(), [&](const FilaFiscal &u) {
        return u.ptoVta == f.ptoVta && u.cbteTipo == f.cbteTipo;
    });
}

// A pending outcome that a failure of the service caused.
ResultadoElectronico SinServicio(ResultadoElectronico r, const ErrorFiscal &error)
{
    // Carries the error's own verdict on whether the service was down, so that a caller can tell
    // an outage from a problem with the voucher.
    r.sinServicio = error.sinServicio();
    return r;
}

} // namespace

// What one run over a locked series shares between Procesar, Enviar and Resolver. It holds
// references to objects of AutorizarSerie and must not outlive that call.
struct AutorizacionElectronica::Envio
{
    ClienteWsfe &wsfe;
    SerieElectronica &serie;
    const Progreso &progreso;
    // ARCA's last number known here, read with the queue: good for its first voucher
    // only, as every later one follows a change of the series.
    std::optional<qint64> conocido;

    // The callback is optional; calling an empty std::function would throw.
    void avisar(const QString &paso) const
    {
        if (progreso)
            progreso(paso);
    }
};

AutorizacionElectronica::AutorizacionElectronica(TmFacturacion &datos, AjustesElectronicos ajustes)
    : FDatos(datos), FAjustes(std::move(ajustes)), FRegistro(datos)
{}

AutorizacionElectronica::~AutorizacionElectronica() = default;

// Opens the connection for locks on first use and keeps it. The ticket store and the series lock
// both work through it, apart from FDatos, which reads and writes the vouchers.
Connection &AutorizacionElectronica::Bloqueo()
{
    if (!FBloqueo)
        FBloqueo = SerieElectronica::AbrirBloqueo(FDatos, FAjustes.arca.tiempoMaximoMs);
    return *FBloqueo;
}

// Keeps one client for the life of the object and changes its ticket in place. References already
// handed out, such as the one in Envio, therefore stay valid after a renewal.
ClienteWsfe &AutorizacionElectronica::Wsfe(const TicketAcceso &ticket)
{
    if (!FWsfe)
        FWsfe = std::make_unique<ClienteWsfe>(FAjustes.arca, ticket);
    else if (ticket.token != FWsfe->Ticket().token || ticket.sign != FWsfe->Ticket().sign)
        FWsfe->CambiarTicket(ticket);
    return *FWsfe;
}

// Asks for the last number of a series and survives one rejected ticket: it renews the ticket and
// asks once more. A second rejection, or another kind of error, goes to the caller.
qint64 AutorizacionElectronica::UltimoAutorizado(ClienteWsfe &wsfe, int ptoVta, int cbteTipo)
{
    try {
        return wsfe.UltimoAutorizado(ptoVta, cbteTipo);
    } catch (const ErrorFiscal &error) {
        // Only a rejected ticket is worth a renewal; other failures would just repeat.
        if (error.codigo() != TicketCompartido::CodigoRechazado)
            throw;
    }
    // The ticket kept in memory is no longer ARCA's (the clocks differ, or it was
    // replaced): the one stored, or a new login, and the question again.
    Wsfe(TicketCompartido(FDatos, Bloqueo(), FAjustes.arca).Renovar(wsfe.Ticket()));
    // Wsfe changed the ticket inside this same client, so the reference now asks with the new one.
    return wsfe.UltimoAutorizado(ptoVta, cbteTipo);
}

// Only a proposal: the number that counts is taken from ARCA's last one when Procesar sends the
// voucher, and may differ if others of the series were settled in between.
qint64 AutorizacionElectronica::NumeroPropuesto(int ptoVta, int cbteTipo)
{
    return FRegistro.Propuesto(ptoVta, cbteTipo);
}

// Saves the voucher without contacting ARCA. The checks come first, so a refusal as ErrorFiscal
// leaves nothing stored; from the number onwards, failures are reported as those of a save.
ResultadoGrabacion AutorizacionElectronica::grabar(const ComprobanteEnEdicion &datos,
                                                   const ComprobanteElectronico &e,
                                                   const std::optional<GrabacionDudosa> &pendiente,
                                                   const std::function<void(qint64)> &ademas)
{
    // Building the request here, before the save, shows at once what could never be sent, while
    // the user can still correct it.
    const SolicitudElectronica::Armado armado =
        SolicitudElectronica::Armar(e, {FAjustes.alicuotaIvaId, FAjustes.umbralIdentificacionCentavos});
    if (!armado.rechazo.isEmpty())
        throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoComprobante, armado.rechazo);
    // Only an incomplete database prevents saving. Another problem in the settings lets the
    // voucher be stored, and autorizar then leaves it pending with that problem as the reason.
    if (!FAjustes.baseCompleta)
        throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoComprobante, FAjustes.problema);
    if (!FAjustes.puntosVenta.contains(e.puntoVenta)) {
        QStringList puntos;
        for (const int p : FAjustes.puntosVenta)
            puntos << QString::number(p);
        throw ErrorFiscal(
            ErrorFiscal::Tipo::Datos, PasoComprobante,
            QStringLiteral("el punto de venta %1 no es electronico en esta instalacion (son: %2)")
                .arg(e.puntoVenta)
                .arg(puntos.join(QStringLiteral(", "))));
    }
    const SolicitudComprobante &s = armado.solicitud;
    qint64 propuesto = 0;
    try {
        propuesto = FRegistro.Propuesto(s.ptoVta, s.cbteTipo);
    } catch (const DbError &error) {
        // Translated so that the caller sees a failed save at the numbering step, as with the
        // grabador's own errors.
        throw ErrorGrabacion(PasoGrabacion::NroFactura, error.message());
    }
    GrabadorComprobante grabador(FDatos);
    // The callback receives the new voucher's id and adds its fiscal row, then runs the caller's
    // extra work for that id. It captures locals by reference, so it may run only while this call
    // is active.
    grabador.numerarAparte({NumeroElectronico::Almacenado(s.ptoVta, propuesto),
                            NumeroElectronico::ConTipo(s.cbteTipo, s.ptoVta, propuesto), [&](qint64 id) {
                                FRegistro.Listo(id, s, propuesto, e);
                                if (ademas)
                                    ademas(id);
                            }});
    return grabador.grabar(datos, pendiente);
}

// Turns a stored row into the outcome shown to the user, without touching the database. Callers
// that know more than the row, such as Pendiente and Bloquear, start from it and replace the state
// and message.
ResultadoElectronico AutorizacionElectronica::DeFila(const FilaFiscal &f)
{
    ResultadoElectronico r;
    r.idComprobante = f.idComprobante;
    r.ptoVta = f.ptoVta;
    r.cbteTipo = f.cbteTipo;
    r.numero = f.numero;
    r.codigo = f.codigo;
    switch (f.estado) {
    case EstadoFiscal::Autorizado:
        r.estado = Estado::Autorizado;
        r.cae = f.cae;
        r.caeVencimiento = f.caeVencimiento;
        r.mensaje = QStringLiteral("%1 autorizada por ARCA: CAE %2, vence el %3.")
                        .arg(Nombre(f), f.cae, f.caeVencimiento.toString(QStringLiteral("dd/MM/yyyy")));
        if (!f.observaciones.isEmpty())
            r.mensaje += QStringLiteral("\nObservaciones de ARCA: ") + f.observaciones;
        break;
    case EstadoFiscal::Rechazado:
        r.estado = Estado::Rechazado;
        r.mensaje =
            QStringLiteral("ARCA rechazo la %1; el comprobante no quedo grabado: corrijalo y confirme de "
                           "nuevo.\n%2")
                .arg(TipoComprobanteFiscal::Nombre(f.cbteTipo), f.mensaje);
        break;
    case EstadoFiscal::Bloqueado:
        r.estado = Estado::Bloqueado;
        r.mensaje = f.mensaje;
        break;
    // Enviando and Incierto land here too: for the user, a voucher in doubt is still a pending
    // one.
    default:
        r.estado = Estado::Pendiente;
        r.mensaje = f.mensaje;
        break;
    }
    return r;
}

// Builds a pending outcome whatever state the row carries, and writes nothing. A caller that needs
// the stored state changed must do so itself through FRegistro.
ResultadoElectronico AutorizacionElectronica::Pendiente(const FilaFiscal &f, const QString &motivo,
                                                        const QString &codigo)
{
    ResultadoElectronico r = DeFila(f);
    r.estado = Estado::Pendiente;
    r.codigo = codigo;
    r.mensaje =
        QStringLiteral("La %1 quedo grabada y pendiente de autorizacion; no se imprime hasta tener su "
                       "CAE. Se reintenta al confirmar el proximo comprobante de esta serie, o con F9 en "
                       "Cliente.\n%2")
            .arg(TipoComprobanteFiscal::Nombre(f.cbteTipo), motivo);
    return r;
}

// Can be repeated on the same voucher: one already authorized, rejected or blocked just reports
// its stored state and never reaches ARCA again. Otherwise it waits for the service or works
// through the series, which also sends the vouchers queued before this one.
ResultadoElectronico AutorizacionElectronica::autorizar(qint64 id, const Progreso &progreso)
{
    std::optional<FilaFiscal> fila;
    try {
        fila = FRegistro.Leer(id);
    } catch (const DbError &error) {
        // The voucher is already saved by now, so a failed read is told as an outcome instead of
        // thrown.
        ResultadoElectronico r;
        r.idComprobante = id;
        r.mensaje = QStringLiteral("No se pudo leer el estado fiscal del comprobante: ") + error.message();
        return r;
    }
    if (!fila) {
        ResultadoElectronico r;
        r.idComprobante = id;
        r.estado = Estado::Bloqueado;
        r.mensaje = QStringLiteral("El comprobante %1 no es un comprobante electronico grabado.").arg(id);
        return r;
    }
    if (fila->estado == EstadoFiscal::Autorizado || fila->estado == EstadoFiscal::Rechazado ||
        fila->estado == EstadoFiscal::Bloqueado)
        return DeFila(*fila);
    // Checked before the settings' problem, since with the service at work this station does not
    // need to be able to reach ARCA.
    if (FAjustes.porAutorizador)
        return Esperar(*fila, progreso);
    if (!FAjustes.problema.isEmpty())
        return Pendiente(*fila, FAjustes.problema);
    return AutorizarSerie(*fila, id, progreso);
}

// Polls the stored row until it reaches an end state or the configured wait runs out. It sends
// nothing, and a database failure ends the wait with the voucher pending.
ResultadoElectronico AutorizacionElectronica::Esperar(const FilaFiscal &fila, const Progreso &progreso)
{
    QElapsedTimer reloj;
    reloj.start();
    FilaFiscal ahora = fila;
    for (;;) {
        // Looked at before the clock, so an answer read after the last sleep still counts even if
        // the time is up.
        if (ahora.estado == EstadoFiscal::Autorizado || ahora.estado == EstadoFiscal::Rechazado ||
            ahora.estado == EstadoFiscal::Bloqueado)
            return DeFila(ahora);
        const qint64 resta = FAjustes.esperaAutorizadorMs - reloj.elapsed();
        if (resta <= 0)
            break;
        // Rounds up so the countdown never shows 0 while waiting: 1 ms left shows 1 s and 2001 ms
        // shows 3 s.
        if (progreso)
            progreso(QStringLiteral("Esperando la autorizacion... (%1 s)").arg((resta + 999) / 1000));
        // Sleeps a quarter of a second at most, and less near the end: with 90 ms left it sleeps
        // 90, so the wait does not run over by a whole step.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(resta, 250)));
        try {
            const std::optional<FilaFiscal> leida = FRegistro.Leer(fila.idComprobante);
            if (!leida)
                return Pendiente(fila, QStringLiteral("El comprobante ya no esta en la base de datos."));
            ahora = *leida;
        } catch (const DbError &error) {
            return Pendiente(fila, QStringLiteral("La base de datos no respondio: ") + error.message());
        }
    }
    const int segundos = static_cast<int>(FAjustes.esperaAutorizadorMs / 1000);
    return DelAutorizador(
        ahora, segundos == 1 ? QStringLiteral("El autorizador no lo termino en 1 segundo.")
                             : QStringLiteral("El autorizador no lo termino en %1 segundos.").arg(segundos));
}

// Explains why a voucher is still with the service by joining the given reason, the row's last
// message and the service's health. It neither waits nor changes the row.
ResultadoElectronico AutorizacionElectronica::DelAutorizador(const FilaFiscal &f, const QString &motivo)
{
    QStringList razones{motivo};
    if (!f.mensaje.isEmpty())
        razones << QStringLiteral("Ultimo intento: ") + f.mensaje;
    try {
        const SaludAutorizador salud = EstadoAutorizador(FDatos).Leer();
        // A service that runs without a last error adds nothing to the explanation.
        if (salud.estado != SaludAutorizador::Estado::Funcionando || !salud.ultimoError.isEmpty())
            razones << salud.texto;
    } catch (const DbError &error) {
        // Failing to read the health must not hide the outcome, so it becomes one more reason.
        razones << QStringLiteral("No se pudo leer el estado del autorizador: ") + error.message();
    }
    ResultadoElectronico r = DeFila(f);
    r.estado = Estado::Pendiente;
    r.mensaje = QStringLiteral("La %1 quedo grabada y pendiente de autorizacion: la tiene el autorizador de "
                               "la instalacion. No se imprime hasta tener su CAE; ya autorizada, se imprime "
                               "con F9 en Cliente.\n%2")
                    .arg(Nombre(f), razones.join(QLatin1Char('\n')));
    return r;
}

// Runs the queue of propia's series up to the voucher hasta, under the series lock, and returns
// the outcome of propia. Vouchers authorized on the way are listed in autorizadosAntes, so the
// caller learns of them too.
ResultadoElectronico AutorizacionElectronica::AutorizarSerie(const FilaFiscal &propia, qint64 hasta,
                                                             const Progreso &progreso)
{
    const qint64 id = propia.idComprobante;
    try {
        if (progreso)
            progreso(QStringLiteral("Ingresando a ARCA..."));
        // The login comes before the series lock, so a slow one does not keep other stations out
        // of the series.
        ClienteWsfe &wsfe = Wsfe(TicketCompartido(FDatos, Bloqueo(), FAjustes.arca).Obtener());
        SerieElectronica serie(FDatos, Bloqueo());
        try {
            serie.Bloquear(propia.ptoVta, propia.cbteTipo);
        } catch (const DbError &error) {
            // A timeout means the lock is held elsewhere and gets its own message. Other database
            // errors go on to the outer handler, which also ends in a pending outcome.
            if (!error.isTimeout())
                throw;
            return Pendiente(propia,
                             QStringLiteral("Otra estacion esta autorizando comprobantes de esta serie y no "
                                            "termino todavia."));
        }
        // Read only once the lock is held: a queue read earlier could contain vouchers another
        // station has since sent.
        ColaSerie cola = FRegistro.ColaConUltimo(propia.ptoVta, propia.cbteTipo, hasta);
        Envio envio{wsfe, serie, progreso, cola.ultimoConocido};
        std::optional<ResultadoElectronico> propio;
        QList<qint64> antes;
        for (const FilaFiscal &f : std::as_const(cola.filas)) {
            // Interruption is honoured between vouchers, never between a request and the recording
            // of its answer.
            if (FInterrumpir && FInterrumpir()) {
                propio = Pendiente(propia, QStringLiteral("La autorizacion se interrumpio; se retoma en la "
                                                          "proxima vuelta."));
                break;
            }
            const ResultadoElectronico r = Procesar(envio, f);
            envio.conocido.reset();
            // The voucher asked for ends the run, whatever its outcome.
            if (f.idComprobante == id) {
                propio = r;
                break;
            }
            if (r.estado == Estado::Autorizado)
                antes.append(f.idComprobante);
            // A pending or blocked voucher stops those behind it, because its number may be in use
            // or the series is halted. A rejected one does not: if ARCA's last is 41 and number 42
            // is rejected, the next voucher is sent as 42.
            if (r.estado == Estado::Pendiente || r.estado == Estado::Bloqueado) {
                // Names the voucher in the way by the number it was tried under, which may differ
                // from the one in the queued row.
                propio = Pendiente(propia,
                                   QStringLiteral("Antes debe autorizarse la %1:\n%2")
                                       .arg(Nombre(f, r.numero ? r.numero : f.numero), r.mensaje),
                                   r.codigo);
                propio->sinServicio = r.sinServicio;
                break;
            }
        }
        serie.Soltar();
        if (propio) {
            propio->autorizadosAntes = antes;
            return *propio;
        }
        // Another station took it meanwhile: its state says how that ended.
        if (const std::optional<FilaFiscal> ahora = FRegistro.Leer(id))
            return DeFila(*ahora);
        return Pendiente(propia, QString());
    } catch (const ErrorFiscal &error) {
        return SinServicio(Pendiente(propia, error.mensaje(), error.codigo()), error);
    } catch (const DbError &error) {
        return Pendiente(propia, QStringLiteral("La base de datos no respondio: ") + error.message());
    }
}

// Handles one voucher under the series lock. One whose sending may have begun goes to Resolver
// first, because sending it again blindly could authorize it twice; the rest get their final
// number here and are sent.
ResultadoElectronico AutorizacionElectronica::Procesar(Envio &envio, const FilaFiscal &f)
{
    if (f.estado == EstadoFiscal::Enviando || f.estado == EstadoFiscal::Incierto)
        return Resolver(envio, f, 1, std::nullopt);
    qint64 ultimo = 0;
    try {
        envio.avisar(QStringLiteral("Consultando en ARCA el ultimo numero de la %1...")
                         .arg(TipoComprobanteFiscal::Nombre(f.cbteTipo)));
        ultimo = UltimoAutorizado(envio.wsfe, f.ptoVta, f.cbteTipo);
    } catch (const ErrorFiscal &error) {
        // Nothing was sent yet, so the stored row stays as it was and can be tried again.
        return SinServicio(Pendiente(f, error.mensaje(), error.codigo()), error);
    }
    // The first voucher of a series starts from ARCA's last number; after that ARCA
    // and this database must agree, or numbers were issued elsewhere.
    const qint64 conocido = envio.conocido ? *envio.conocido : FRegistro.UltimoConocido(f.ptoVta, f.cbteTipo);
    // With ARCA at 57, a database that knows 57 goes on, and so does one that knows 0 and has no
    // history, both with 58. One that knows 55 stops, as numbering from either side would be
    // wrong.
    if (ultimo != conocido && !(conocido == 0 && FRegistro.SinHistoria(f.ptoVta, f.cbteTipo)))
        return Bloquear(
            f,
            QStringLiteral("ARCA tiene autorizada la %1 como la ultima de su serie y esta base de "
                           "datos la %2: se emitieron comprobantes de esta serie fuera de este "
                           "sistema, o la instalacion apunta a otro CUIT o ambiente. La serie queda "
                           "detenida; avise al administrador.")
                .arg(Nombre(f, ultimo), Nombre(f, conocido)),
            false);
    FilaFiscal enviada = f;
    // The row and its request must carry the same number: the request is what ARCA receives, while
    // Resolver later asks by the row's number.
    enviada.numero = ultimo + 1;
    enviada.solicitud.cbteNro = enviada.numero;
    // Recorded before the request leaves. If the program dies during the call, the next run finds
    // Enviando and asks ARCA instead of sending again.
    FRegistro.Enviando(f.idComprobante, enviada.solicitud);
    return Enviar(envio, enviada, 1);
}

// Sends a voucher already recorded as Enviando with its final number, and stores what came of it.
// reenvios is how many more sends Resolver may make if the answer is lost.
ResultadoElectronico AutorizacionElectronica::Enviar(Envio &envio, const FilaFiscal &f, int reenvios)
{
    using EstadoArca = ResultadoAutorizacion::Estado;
    envio.avisar(QStringLiteral("Autorizando en ARCA la %1...").arg(Nombre(f)));
    const ResultadoAutorizacion r = envio.wsfe.SolicitarCae(f.solicitud);
    envio.avisar(QStringLiteral("Guardando la respuesta de ARCA de la %1...").arg(Nombre(f)));
    const QString mensaje = r.error ? r.error->mensaje() : QString();
    const QString codigo = r.error ? r.error->codigo() : QString();
    switch (r.estado) {
    case EstadoArca::Autorizado: {
        const FilaFiscal autorizada = FRegistro.Autorizado(f, r.respuesta.cae, Fecha(r.respuesta.caeFchVto),
                                                           r.respuesta.observaciones, r.respuestaXml);
        // Noted after the voucher's own row is stored, so the series does not move ahead of the
        // record of its CAE.
        envio.serie.Anotar(f.numero);
        ResultadoElectronico a = DeFila(autorizada);
        a.observaciones = r.respuesta.observaciones;
        return a;
    }
    case EstadoArca::Rechazado: {
        const bool noSigue = std::any_of(r.respuesta.errores.cbegin(), r.respuesta.errores.cend(),
                                         [](const MensajeServicio &m) { return m.code == 10016; });
        if (noSigue) {
            // Its number is taken: by this very voucher (an earlier answer lost), or
            // by another. Only asking tells, and meanwhile it is uncertain.
            FRegistro.Incierto(f.idComprobante, codigo, mensaje, r.respuestaXml);
            // No resend is allowed here, and the rejection goes along: if the number turns out to
            // be free, that rejection is final.
            return Resolver(envio, f, 0, r.error);
        }
        FRegistro.Rechazado(f.idComprobante, codigo, mensaje, r.respuestaXml);
        ResultadoElectronico rechazo = DeFila(*FRegistro.Leer(f.idComprobante));
        // The outcome reports the number that was sent, whatever the row read back holds.
        rechazo.numero = f.numero;
        return rechazo;
    }
    case EstadoArca::NoEnviado:
        // The request never left, so there is no doubt to settle: the voucher is released from
        // Enviando and waits for another try.
        FRegistro.Liberar(f.idComprobante, codigo, mensaje);
        return r.error ? SinServicio(Pendiente(f, mensaje, codigo), *r.error) : Pendiente(f, mensaje, codigo);
    case EstadoArca::Incierto:
        FRegistro.Incierto(f.idComprobante, codigo, mensaje, r.respuestaXml);
        return Resolver(envio, f, reenvios, std::nullopt);
    }
    return Pendiente(f, mensaje, codigo);
}

// Settles a voucher in doubt by comparing its number with ARCA's last. For number 12, a last of 11
// means it was never taken, 10 or less means a gap before it, and 12 or more means number 12 must
// be fetched and compared.
ResultadoElectronico AutorizacionElectronica::Resolver(Envio &envio, const FilaFiscal &f, int reenvios,
                                                       const std::optional<ErrorFiscal> &rechazo)
{
    const SolicitudComprobante &enviada = f.solicitud;
    envio.avisar(QStringLiteral("Verificando en ARCA la %1...").arg(Nombre(f)));
    // Common ending when ARCA gives no answer or no certainty: the row stays Incierto, so the next
    // run comes back here before sending anything.
    const auto sinRespuesta = [&](const ErrorFiscal &error) {
        FRegistro.Incierto(f.idComprobante, error.codigo(), error.mensaje(), QByteArray());
        return SinServicio(
            Pendiente(f,
                      QStringLiteral("No se sabe todavia si ARCA autorizo la %1: se le preguntara antes de "
                                     "enviar nada mas de esta serie, y no se autorizara dos veces.\n%2")
                          .arg(Nombre(f), error.mensaje()),
                      error.codigo()),
            error);
    };
    try {
        const qint64 ultimo = UltimoAutorizado(envio.wsfe, f.ptoVta, f.cbteTipo);
        if (ultimo == f.numero - 1) {
            // Its number is still free at ARCA: the request never took effect.
            if (rechazo) {
                // The number was right after all, so ARCA refused the voucher for something else
                // and the rejection stands.
                FRegistro.Rechazado(f.idComprobante, rechazo->codigo(), rechazo->mensaje(), QByteArray());
                ResultadoElectronico r = DeFila(*FRegistro.Leer(f.idComprobante));
                r.numero = f.numero;
                return r;
            }
            // Bounds the recursion between Enviar and Resolver. A fresh voucher starts with one
            // resend: send, lost answer, resend with 0 left, lost again, and it stops here in
            // doubt.
            if (reenvios <= 0)
                return sinRespuesta(
                    ErrorFiscal(ErrorFiscal::Tipo::TiempoAgotado, PasoFiscal::Autorizacion,
                                QStringLiteral("ARCA todavia no registra el comprobante enviado")));
            FRegistro.Enviando(f.idComprobante, f.solicitud);
            return Enviar(envio, f, reenvios - 1);
        }
        // The number just below was handled above, so here at least one earlier number is missing
        // at ARCA.
        if (ultimo < f.numero)
            return Bloquear(
                f,
                QStringLiteral("ARCA tiene autorizada la %1 como la ultima de su serie, y esta base "
                               "de datos envio la %2: falta la anterior. La serie queda detenida; "
                               "avise al administrador.")
                    .arg(Nombre(f, ultimo), Nombre(f)),
                true);
        const ComprobanteConsultado c = envio.wsfe.Consultar(f.ptoVta, f.cbteTipo, f.numero);
        // Holding the number proves nothing by itself, since another system may have used it; only
        // a match with the request sent shows that this voucher was authorized.
        if (c.existe && SolicitudGuardada::Coincide(enviada, c.comprobante)) {
            const FilaFiscal autorizada =
                FRegistro.Autorizado(f, c.codAutorizacion, Fecha(c.fchVto), c.observaciones, QByteArray());
            // ARCA may already be further on: for voucher 12 with a last of 14, the series is
            // noted at 14.
            envio.serie.Anotar(std::max(ultimo, f.numero));
            ResultadoElectronico a = DeFila(autorizada);
            a.observaciones = c.observaciones;
            return a;
        }
        const SolicitudComprobante &otro = c.comprobante;
        return Bloquear(
            f,
            c.existe
                ? QStringLiteral(
                      "En ARCA la %1 es otro comprobante (fecha %2, documento %3, total %4), no el "
                      "enviado (fecha %5, documento %6, total %7): este no se autorizo y queda "
                      "bloqueado; la serie sigue desde el numero siguiente. Avise al administrador.")
                      .arg(Nombre(f), otro.cbteFch, Documento(otro), Importe(otro.impTotal), enviada.cbteFch,
                           Documento(enviada), Importe(enviada.impTotal))
                : QStringLiteral("ARCA informa autorizada hasta la %1 pero no tiene la %2. La serie queda "
                                 "detenida; avise al administrador.")
                      .arg(Nombre(f, ultimo), Nombre(f)),
            true);
    } catch (const ErrorFiscal &error) {
        return sinRespuesta(error);
    }
}

// The outcome is Bloqueado in both cases, but the stored row changes only when enviado is true. A
// voucher never sent can therefore go ahead by itself once the numbers agree again.
ResultadoElectronico AutorizacionElectronica::Bloquear(const FilaFiscal &f, const QString &motivo,
                                                       bool enviado)
{
    // Only a voucher that was sent is blocked itself; one never sent just waits
    // while its series is stopped.
    if (enviado)
        FRegistro.Bloqueado(f.idComprobante, motivo);
    ResultadoElectronico r = DeFila(f);
    r.estado = ResultadoElectronico::Estado::Bloqueado;
    r.mensaje = motivo;
    return r;
}

QList<FilaFiscal> AutorizacionElectronica::pendientes()
{
    return FRegistro.Pendientes();
}

ResultadoElectronico AutorizacionElectronica::reintentar(qint64 id, const Progreso &progreso)
{
    return autorizar(id, progreso);
}

// Returns one outcome per series, not per voucher; the others that were authorized appear in each
// outcome's autorizadosAntes. After an interruption the list holds only the series reached.
QList<ResultadoElectronico> AutorizacionElectronica::reintentarPendientes(const Progreso &progreso)
{
    // The last waiting voucher of each series takes every one before it along; a
    // series with a voucher in doubt goes first, as its answer may settle others.
    QList<FilaFiscal> ultimas;
    // Runs parallel to ultimas: the same index is the same series, so both must grow together.
    QList<bool> dudosas;
    for (const FilaFiscal &f : FRegistro.Pendientes()) {
        // A blocked voucher is not retried, and it must not stand for its series either, as
        // autorizar would only report its state and leave the others waiting.
        if (f.estado == EstadoFiscal::Bloqueado)
            continue;
        const bool dudosa = f.estado == EstadoFiscal::Enviando || f.estado == EstadoFiscal::Incierto;
        const auto serie = DeSuSerie(ultimas, f);
        if (serie == ultimas.end()) {
            ultimas.append(f);
            dudosas.append(dudosa);
            continue;
        }
        const qsizetype i = serie - ultimas.begin();
        // The doubt belongs to the series and is kept even when a later, ready voucher replaces
        // the doubtful one as its last.
        dudosas[i] = dudosas[i] || dudosa;
        if (f.idComprobante > serie->idComprobante)
            *serie = f;
    }
    QList<qint64> orden;
    // Two passes, doubtful series first, each in the order found: with A ready, B in doubt and C
    // ready, the order is B, A, C.
    for (const bool primero : {true, false})
        for (qsizetype i = 0; i < ultimas.size(); ++i)
            if (dudosas[i] == primero)
                orden.append(ultimas[i].idComprobante);
    QList<ResultadoElectronico> resultados;
    if (FAjustes.porAutorizador) {
        // The service sends them: the station only tells where each series stands.
        for (const FilaFiscal &f : ultimas)
            resultados.append(DelAutorizador(f, QStringLiteral("Sigue en la cola del autorizador.")));
        return resultados;
    }
    for (const qint64 id : orden) {
        if (FInterrumpir && FInterrumpir())
            break;
        resultados.append(autorizar(id, progreso));
    }
    return resultados;
}

// Works only on vouchers whose sending may have begun and leaves ready ones alone. It calls
// AutorizarSerie directly, so it talks to ARCA from here even when porAutorizador is set.
QList<ResultadoElectronico> AutorizacionElectronica::resolverDudosos(const Progreso &progreso)
{
    // Per series its doubt of the highest number: the queue up to no ready voucher
    // holds exactly the doubts, in the order of their numbers.
    QList<FilaFiscal> ultimas;
    for (const FilaFiscal &f : FRegistro.Pendientes()) {
        if (f.estado != EstadoFiscal::Enviando && f.estado != EstadoFiscal::Incierto)
            continue;
        const auto serie = DeSuSerie(ultimas, f);
        // The number decides and the id breaks ties: 12 with id 900 replaces 12 with id 850, but
        // not 13 with id 850.
        if (serie == ultimas.end())
            ultimas.append(f);
        else if (std::pair(f.numero, f.idComprobante) > std::pair(serie->numero, serie->idComprobante))
            *serie = f;
    }
    QList<ResultadoElectronico> resultados;
    for (const FilaFiscal &f : ultimas) {
        if (FInterrumpir && FInterrumpir())
            break;
        // Passing 0 as the limit keeps ready vouchers out of the queue.
        resultados.append(FAjustes.problema.isEmpty() ? AutorizarSerie(f, 0, progreso)
                                                      : Pendiente(f, FAjustes.problema));
    }
    return resultados;
}

// Unlike autorizar, this does not catch database errors: they reach the caller.
std::optional<FilaFiscal> AutorizacionElectronica::fila(qint64 id)
{
    return FRegistro.Leer(id);
}

bool AutorizacionElectronica::tomarParaImprimir(qint64 id)
{
    return FRegistro.TomarParaImprimir(id);
}

void AutorizacionElectronica::soltarImpresion(qint64 id)
{
    FRegistro.SoltarImpresion(id);
}

QList<FilaFiscal> AutorizacionElectronica::sinImprimir()
{
    return FRegistro.SinImprimir();
}

// Meant for a row already authorized: the state is not checked, and without a valid expiry date
// that part of the text would come out empty.
QString AutorizacionElectronica::AvisoAutorizadoDespues(const FilaFiscal &f)
{
    return QStringLiteral("La %1, que estaba pendiente, quedo autorizada por ARCA: CAE %2, vence el %3. "
                          "Se imprime ahora.")
        .arg(Nombre(f), f.cae, f.caeVencimiento.toString(QStringLiteral("dd/MM/yyyy")));
}
