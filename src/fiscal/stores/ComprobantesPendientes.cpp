/*
 * Builds what an operator sees of vouchers that still need attention: a list of rows, summary
 * lines on the state of the installation, a retry of one row and the request behind it as readable
 * XML. Rows come from two places, the electronic vouchers' table and the CAEA reports, and share
 * one shape, where a flag and a zero voucher key tell the kinds apart. A row is a snapshot: the
 * retry and the request view take it back and branch on those marks, so they depend on the list
 * having filled them. Sending is left to the authorization and CAEA contingency objects; the code
 * here reads the database and words the outcome. Deadlines are measured against one replaceable
 * clock.
 */
#include "ComprobantesPendientes.h"

#include "AutorizacionElectronica.h"
#include "CmsSigner.h"
#include "ContingenciaCaea.h"
#include "Dataset.h"
#include "DbError.h"
#include "EstadoAutorizador.h"
#include "MensajeWsfe.h"
#include "NumeroElectronico.h"
#include "RegistroCaea.h"
#include "SolicitudGuardada.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <algorithm>
#include <cmath>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

using Nivel = LineaResumen::Nivel;

// Dates inside messages go through here so that they read the same, day first, whatever the
// station's locale.
QString Dia(const QDate &d)
{
    return d.toString(u"dd/MM/yyyy"_s);
}

// A column may arrive as raw bytes instead of a string; those bytes are taken as UTF-8, so accents
// in names and messages survive. A null gives an empty string.
QString Texto(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// The code under which tickets and CAEA rows are keyed. The queries below filter on it, so it must
// match what the writers of those tables store, or rows of one environment would be missed or
// mixed with the other's.
int CodigoAmbiente(const AjustesElectronicos &a)
{
    return a.arca.ambiente == Ambiente::Produccion ? 2 : 1;
}

// The switch has no default, so a compiler with that warning on points here when a state is added.
// The empty return after it matters because the state is cast from a database integer, which may
// hold a value outside the enum.
QString EstadoElectronico(EstadoFiscal e)
{
    switch (e) {
    case EstadoFiscal::Listo:
        return u"Sin enviar"_s;
    case EstadoFiscal::Enviando:
        return u"Enviando"_s;
    case EstadoFiscal::Autorizado:
        return u"Autorizado"_s;
    case EstadoFiscal::Rechazado:
        return u"Rechazado"_s;
    case EstadoFiscal::Incierto:
        return u"Incierto"_s;
    case EstadoFiscal::Bloqueado:
        return u"Bloqueado"_s;
    }
    return QString();
}

// Same pattern as for electronic vouchers, with the CAEA prefix so that the two kinds stand apart
// in one list. Reintentar shows this text in lower case inside its message.
QString EstadoDeCaea(EstadoCaea e)
{
    switch (e) {
    case EstadoCaea::AInformar:
        return u"CAEA a informar"_s;
    case EstadoCaea::Informando:
        return u"CAEA informandose"_s;
    case EstadoCaea::Informado:
        return u"CAEA informado"_s;
    case EstadoCaea::Rechazado:
        return u"CAEA rechazado"_s;
    case EstadoCaea::Incierto:
        return u"CAEA incierto"_s;
    case EstadoCaea::Vencido:
        return u"CAEA vencido sin informar"_s;
    }
    return QString();
}

// Type and letter apart, as the list's columns show them.
void Tipo(FilaPendiente &f)
{
    const QString nombre = TipoComprobanteFiscal::Nombre(f.cbteTipo);
    const int letra = TipoComprobanteFiscal::LetraDeCodigo(f.cbteTipo);
    f.letra = letra == 1 ? u"A"_s : letra == 2 ? u"B"_s : QString();
    f.tipo = f.letra.isEmpty() ? nombre : nombre.chopped(2);
}

// Stands in for the customer's name when there is no account row to take it from. Type 99 or a
// zero number means that nobody was identified, and is tested first so that no message shows "DNI
// 0".
QString Documento(const SolicitudComprobante &s)
{
    if (s.docTipo == 99 || s.docNro == 0)
        return u"Consumidor final"_s;
    return (s.docTipo == 80 ? u"CUIT %1"_s : s.docTipo == 96 ? u"DNI %1"_s : u"Documento %1"_s).arg(s.docNro);
}

// The envelope indented for reading; the login's token and sign never shown, even empty.
QString Legible(const QByteArray &envelope)
{
    QXmlStreamReader lector(envelope);
    QString salida;
    QXmlStreamWriter escritor(&salida);
    escritor.setAutoFormatting(true);
    escritor.setAutoFormattingIndent(2);
    // Depth inside a hidden element, zero outside. A Token start makes it 1, a child inside would
    // make it 2, and each end takes one off, so writing resumes only after Token itself has
    // closed.
    int saltar = 0;
    while (!lector.atEnd()) {
        lector.readNext();
        if (lector.isStartElement()) {
            // Compared by local name, without the prefix, so the credentials stay hidden whatever
            // namespace prefix the envelope uses.
            const bool secreto = lector.name() == u"Token"_s || lector.name() == u"Sign"_s;
            if (saltar > 0 || secreto) {
                ++saltar;
                continue;
            }
            escritor.writeStartElement(lector.namespaceUri().toString(), lector.name().toString());
            for (const QXmlStreamNamespaceDeclaration &ns : lector.namespaceDeclarations())
                escritor.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            escritor.writeAttributes(lector.attributes());
        } else if (lector.isEndElement()) {
            // Ends must mirror starts: an end whose start was skipped only lowers the depth.
            // Writing it would close the parent element too early.
            if (saltar > 0)
                --saltar;
            else
                escritor.writeEndElement();
        } else if (lector.isCharacters() && !lector.isWhitespace() && saltar == 0) {
            escritor.writeCharacters(lector.text().toString());
        }
    }
    // Closes whatever is still open. Malformed input also ends the loop, since the reader reports
    // its end on an error, so the text read up to there is still returned.
    escritor.writeEndDocument();
    return salida;
}

} // namespace

// The authorization object is kept by reference, not copied, so it must outlive this one. The
// clock may be left empty.
ComprobantesPendientes::ComprobantesPendientes(TmFacturacion &datos, AutorizacionElectronica &autorizacion,
                                               Reloj reloj)
    : FDatos(datos), FAutorizacion(autorizacion), FReloj(std::move(reloj))
{}

// The time source for this class; the same clock is handed to ContingenciaCaea, so that listed
// deadlines and the retry agree on what time it is. An empty clock means the system's.
QDateTime ComprobantesPendientes::Ahora() const
{
    return FReloj ? FReloj() : QDateTime::currentDateTime();
}

// Words a span in whole hours, rounded down and without its sign; the caller says whether it is
// past or left. 100000 seconds are 27 hours, so "1 dia y 3 horas"; 172800 are exactly 48, so "2
// dias"; under 3600 gives "menos de una hora".
QString ComprobantesPendientes::Plazo(qint64 segundos)
{
    const qint64 horas = std::abs(segundos) / 3600;
    const qint64 dias = horas / 24;
    const auto contar = [](qint64 n, const QString &uno, const QString &varios) {
        return u"%1 %2"_s.arg(n).arg(n == 1 ? uno : varios);
    };
    if (dias == 0)
        return horas == 0 ? u"menos de una hora"_s : contar(horas, u"hora"_s, u"horas"_s);
    if (horas % 24 == 0)
        return contar(dias, u"dia"_s, u"dias"_s);
    return contar(dias, u"dia"_s, u"dias"_s) + u" y "_s + contar(horas % 24, u"hora"_s, u"horas"_s);
}

// Electronic vouchers first, then CAEA reports. Database errors are not caught here, unlike in
// Resumen: a partial list could pass for a complete one.
QList<FilaPendiente> ComprobantesPendientes::Lista()
{
    return Electronicos() + DeCaea();
}

// The left joins keep a voucher whose movement is gone, with null movement and account columns;
// the loop fills those from the saved request. Blocked vouchers are listed too, although they
// cannot be retried.
QList<FilaPendiente> ComprobantesPendientes::Electronicos()
{
    // One equality on the state per branch, along IX_CBTEELEC_ESTADO: the authorized
    // vouchers, nearly the whole table, are never read (the refused ones are few). A refused voucher's row is
    // gone: its request says what it was.
    Dataset d(FDatos.Base,
              {u"select e.IDCUENTASMOVIMIENTOS, e.PTOVTA, e.CBTETIPO, e.NUMERO, e.ESTADO, e.SOLICITUD, "
               u"e.CODIGO, e.MENSAJE, m.FECHA, m.TOTAL, c.RAZONSOCIAL"_s,
               u"from COMPROBANTES_ELECTRONICOS e"_s,
               u"left join CUENTASMOVIMIENTOS m on m.IDCUENTASMOVIMIENTOS = e.IDCUENTASMOVIMIENTOS"_s,
               u"left join CUENTAS c on c.IDCTA = m.IDCTA"_s,
               u"where e.ESTADO = 1 or e.ESTADO = 2 or e.ESTADO = 5 or e.ESTADO = 6"_s,
               u"or (e.ESTADO = 4 and e.CAMBIO >= :DESDE)"_s, u"order by e.IDCUENTASMOVIMIENTOS + 0"_s});
    // Bounds only the refused vouchers, by the date of their last change. Those in the other
    // listed states appear however old they are, because they still wait for an outcome.
    d.setParam(u"DESDE"_s, Ahora().addDays(-DiasRechazados));
    d.open();
    QList<FilaPendiente> filas;
    for (d.first(); !d.eof(); d.next()) {
        FilaPendiente f;
        f.idComprobante = d.value(0).toLongLong();
        f.ptoVta = d.value(1).toInt();
        f.cbteTipo = d.value(2).toInt();
        const auto estado = static_cast<EstadoFiscal>(d.value(4).toInt());
        // A saved request that cannot be read becomes an empty one instead of dropping the row:
        // the voucher must still be listed, if with less detail.
        const SolicitudComprobante s =
            SolicitudGuardada::Leer(Texto(d.value(5)).toUtf8()).value_or(SolicitudComprobante{});
        // A refused voucher gave its number back: the one it was sent under tells it.
        f.numero = d.value(3).toLongLong() ? d.value(3).toLongLong() : s.cbteNro;
        Tipo(f);
        f.codigo = Texto(d.value(6));
        f.mensaje = Texto(d.value(7));
        // The request carries its date as plain digits, so "20240315" becomes 15 March 2024. Text
        // that does not parse leaves an invalid date.
        f.fecha = d.value(8).isNull() ? QDate::fromString(s.cbteFch, u"yyyyMMdd"_s) : d.value(8).toDate();
        // Totals are kept in whole cents. Rounding is needed because 19.99 * 100 comes out just
        // under 1999 in a double, and cutting it would lose a cent. The request's total is already
        // in cents.
        f.totalCentavos = d.value(9).isNull() ? s.impTotal : std::llround(d.value(9).toDouble() * 100);
        f.cliente = d.value(10).isNull() ? Documento(s) : Texto(d.value(10)).trimmed();
        f.estado = EstadoElectronico(estado);
        f.rechazado = estado == EstadoFiscal::Rechazado;
        // Blocked and refused vouchers are left out, which makes Reintentar answer with an
        // explanation instead of sending.
        f.reintentable = estado == EstadoFiscal::Listo || estado == EstadoFiscal::Enviando ||
                         estado == EstadoFiscal::Incierto;
        f.descripcion = NumeroElectronico::ConTipo(f.cbteTipo, f.ptoVta, f.numero);
        filas.append(f);
    }
    return filas;
}

// A database without the CAEA tables gives an empty list, not an error, so Lista works there too.
// Rows are of two kinds: a voucher to report, or, with a zero key, a point of sale to report as
// having had no movement.
QList<FilaPendiente> ComprobantesPendientes::DeCaea()
{
    if (!RegistroCaea::TieneTablas(FDatos))
        return {};
    ContingenciaCaea contingencia(FDatos, FAutorizacion.Ajustes(), FReloj);
    QList<FilaPendiente> filas;
    for (const PendienteCaea &p : contingencia.pendientes()) {
        FilaPendiente f;
        f.caea = true;
        f.idComprobante = p.idComprobante;
        f.ptoVta = p.ptoVta;
        f.cbteTipo = p.cbteTipo;
        f.numero = p.numero;
        f.codigoCaea = p.caea;
        f.limite = p.limite;
        f.segundosRestantes = p.segundosRestantes;
        f.descripcion = p.descripcion;
        f.codigo = p.codigo;
        f.mensaje = p.mensaje;
        f.estado = EstadoDeCaea(p.estado);
        // The state alone is not enough: once the time left reaches zero the row stays listed but
        // can no longer be reported. Caea relies on this flag as well, to count only what can
        // still go.
        f.reintentable = (p.estado == EstadoCaea::AInformar || p.estado == EstadoCaea::Informando ||
                          p.estado == EstadoCaea::Incierto) &&
                         p.segundosRestantes > 0;
        // Only a real voucher has a type, date, total and customer to look up. If its movement is
        // not found, those last three keep their defaults and the row is still listed.
        if (p.idComprobante) {
            Tipo(f);
            Dataset d(FDatos.Base, {u"select m.FECHA, m.TOTAL, c.RAZONSOCIAL from CUENTASMOVIMIENTOS m"_s,
                                    u"left join CUENTAS c on c.IDCTA = m.IDCTA"_s,
                                    u"where m.IDCUENTASMOVIMIENTOS = :ID"_s});
            d.setParam(u"ID"_s, p.idComprobante);
            d.open();
            if (!d.eof()) {
                f.fecha = d.value(0).toDate();
                f.totalCentavos = std::llround(d.value(1).toDouble() * 100);
                f.cliente = Texto(d.value(2)).trimmed();
            }
        } else {
            // Replaces the state worded above, since for a point of sale the useful thing to say
            // is what kind of report is due.
            f.estado = u"Sin movimiento a informar"_s;
        }
        filas.append(f);
    }
    return filas;
}

// The checks run from worst to mildest and the order matters: an expired certificate has negative
// seconds left, which would also pass the warning test. Zero seconds counts as expired. No file
// configured and a file whose expiry cannot be read end in the same error line.
LineaResumen ComprobantesPendientes::Certificado(const QString &archivo, const QDateTime &ahora)
{
    const QDateTime vence = archivo.isEmpty() ? QDateTime() : CmsSigner::expiry(archivo);
    if (!vence.isValid())
        return {Nivel::Error, u"No se puede leer el certificado de esta estacion (Certificado= de "
                              u"Electronica.ini): no se autoriza nada hasta corregirlo."_s};
    const QString dia = Dia(vence.toLocalTime().date());
    // Compared to the second, while the message shows only the local day, so a certificate can be
    // reported as expired on the very day it names.
    const qint64 segundos = ahora.secsTo(vence);
    if (segundos <= 0)
        return {Nivel::Error, u"El certificado vencio el %1: no se autoriza nada hasta instalar uno nuevo "
                              u"(pidalo en ARCA)."_s.arg(dia)};
    if (segundos <= qint64(DiasAvisoCertificado) * 86400)
        return {Nivel::Aviso, u"El certificado vence el %1 (quedan %2): pida uno nuevo en ARCA antes de "
                              u"esa fecha."_s.arg(dia, Plazo(segundos))};
    return {Nivel::Normal, u"Certificado: vence el %1."_s.arg(dia)};
}

// Each database read has its own try block, so one that fails becomes an error line and the others
// still report. This lets the summary be shown when the database is only partly readable.
QList<LineaResumen> ComprobantesPendientes::Resumen()
{
    const AjustesElectronicos &ajustes = FAutorizacion.Ajustes();
    QList<LineaResumen> lineas;
    // Stations whose vouchers the service sends hold no certificate: the service checks
    // its own when it starts.
    if (ajustes.porAutorizador)
        lineas.append({Nivel::Normal, u"El certificado lo tiene el autorizador de la instalacion."_s});
    else
        lineas.append(Certificado(ajustes.arca.archivoCertificado, Ahora()));
    if (!ajustes.problema.isEmpty())
        lineas.append({Nivel::Error, ajustes.problema});
    try {
        Tickets(lineas);
    } catch (const DbError &error) {
        lineas.append({Nivel::Error, u"No se pudieron leer los tickets de acceso: "_s + error.message()});
    }
    // Where the authorizer service sends the vouchers: whether it runs, and its last error.
    if (ajustes.porAutorizador) {
        // Three outcomes: running with no last error is normal, running with one is a warning, and
        // not running is an error, since then nobody sends this station's vouchers.
        try {
            const SaludAutorizador salud = EstadoAutorizador(FDatos).Leer();
            const bool funciona = salud.estado == SaludAutorizador::Estado::Funcionando;
            lineas.append(
                {funciona ? (salud.ultimoError.isEmpty() ? Nivel::Normal : Nivel::Aviso) : Nivel::Error,
                 salud.texto});
        } catch (const DbError &error) {
            lineas.append({Nivel::Error, u"No se pudo leer el estado del autorizador: "_s + error.message()});
        }
    }
    try {
        Caea(lineas);
    } catch (const DbError &error) {
        lineas.append({Nivel::Error, u"No se pudieron leer los CAEA: "_s + error.message()});
    }
    try {
        // Missing indexes only make the list slower, not wrong, hence a warning. Both are checked,
        // and either one missing is enough.
        if (!RegistroFiscal::TieneIndice(FDatos, u"IX_CBTEELEC_ESTADO"_s) ||
            !RegistroFiscal::TieneIndice(FDatos, u"IX_CBTEELEC_IMPRESO"_s))
            lineas.append({Nivel::Aviso,
                           u"La base de datos no tiene el indice de los comprobantes pendientes: "
                           u"esta lista lee todos los comprobantes electronicos. Actualicela con "
                           u"scripts/migrar-electronica.sh como indica el README."_s});
    } catch (const DbError &) {
        // Said by the reads above already.
    }
    return lineas;
}

// An expired or absent ticket is reported at the normal level because the next authorization asks
// for a new one; the operator has nothing to do.
void ComprobantesPendientes::Tickets(QList<LineaResumen> &lineas)
{
    // Only when each expires: the token and sign are never read here.
    Dataset d(FDatos.Base, {u"select SERVICIO, VENCIMIENTO from ELECTRONICA_TICKETS"_s,
                            u"where AMBIENTE = :AMBIENTE order by SERVICIO"_s});
    d.setParam(u"AMBIENTE"_s, CodigoAmbiente(FAutorizacion.Ajustes()));
    d.open();
    QList<QPair<QString, QDateTime>> tickets;
    for (d.first(); !d.eof(); d.next())
        tickets.append({Texto(d.value(0)).trimmed(), d.value(1).toDateTime()});
    // Adds a wsfe entry with an invalid date when the table has none, so the loop below says that
    // there is no ticket yet instead of leaving the service out.
    if (std::none_of(tickets.cbegin(), tickets.cend(), [](const auto &t) { return t.first == u"wsfe"_s; }))
        tickets.prepend({u"wsfe"_s, QDateTime()});
    const QDateTime ahora = Ahora();
    for (const auto &[servicio, vence] : tickets) {
        if (!vence.isValid())
            lineas.append(
                {Nivel::Normal,
                 u"Ticket de acceso de %1: ninguno todavia; se pide al autorizar."_s.arg(servicio)});
        else if (ahora.secsTo(vence) <= 0)
            lineas.append(
                {Nivel::Normal, u"Ticket de acceso de %1: vencido el %2; se pide uno nuevo al "
                                u"autorizar."_s.arg(servicio, vence.toString(u"dd/MM/yyyy HH:mm"_s))});
        else
            lineas.append({Nivel::Normal, u"Ticket de acceso de %1: valido hasta el %2."_s.arg(
                                              servicio, vence.toString(u"dd/MM/yyyy HH:mm"_s))});
    }
}

// Says nothing where CAEA is not in use, that is, without its tables or without points of sale for
// it; otherwise such an installation would be warned for ever about a missing code.
void ComprobantesPendientes::Caea(QList<LineaResumen> &lineas)
{
    if (!RegistroCaea::TieneTablas(FDatos))
        return;
    const AjustesElectronicos &ajustes = FAutorizacion.Ajustes();
    RegistroCaea registro(FDatos, ajustes.arca.cuit, CodigoAmbiente(ajustes));
    if (registro.PuntosDeVenta().isEmpty())
        return;
    const QDate hoy = Ahora().date();
    // The codes kept of today's fortnight and later ones, along the key's prefix.
    Dataset d(FDatos.Base,
              {u"select CAEA, VIGENCIA_DESDE, VIGENCIA_HASTA, TOPE_INFORME from ELECTRONICA_CAEA"_s,
               u"where CUIT = :CUIT and AMBIENTE = :AMBIENTE and VIGENCIA_HASTA >= :HOY"_s,
               u"order by VIGENCIA_DESDE"_s});
    d.setParam(u"CUIT"_s, ajustes.arca.cuit);
    d.setParam(u"AMBIENTE"_s, CodigoAmbiente(ajustes));
    d.setParam(u"HOY"_s, hoy);
    d.open();
    bool deHoy = false;
    for (d.first(); !d.eof(); d.next()) {
        const QDate desde = d.value(1).toDate();
        // The query already drops codes that ended before today, so a start on or before today
        // proves that the code covers today. On 10 March a code for days 1 to 15 counts, while one
        // starting on the 16th is listed but does not stop the warning.
        deHoy = deHoy || desde <= hoy;
        lineas.append({Nivel::Normal, u"CAEA %1 de la quincena del %2 al %3 (se informa hasta el %4)."_s.arg(
                                          Texto(d.value(0)), Dia(desde), Dia(d.value(2).toDate()),
                                          Dia(d.value(3).toDate()))});
    }
    if (!deHoy)
        lineas.append({Nivel::Aviso,
                       u"No hay CAEA para la quincena en curso: si ARCA no responde, no se puede "
                       u"seguir vendiendo con comprobantes electronicos."_s});
    // What each code still has to report, and how long is left.
    struct Periodo
    {
        QString caea;
        int cuantos = 0;
        qint64 segundos = 0;
    };
    QList<Periodo> periodos;
    // Grouped by code in the order in which the codes first appear. Rows that can no longer be
    // retried are skipped, so the count is of work that can still be done.
    for (const FilaPendiente &f : DeCaea()) {
        if (!f.reintentable)
            continue;
        auto p = std::find_if(periodos.begin(), periodos.end(),
                              [&](const Periodo &x) { return x.caea == f.codigoCaea; });
        // The first row of a code sets its time left; later ones only add to the count.
        if (p == periodos.end())
            periodos.append({f.codigoCaea, 1, f.segundosRestantes});
        else
            ++p->cuantos;
    }
    // The time left is in seconds and the threshold in hours, hence the 3600. Reaching the
    // threshold exactly already raises the warning.
    for (const Periodo &p : periodos)
        lineas.append({p.segundos <= HorasAvisoInforme * 3600 ? Nivel::Aviso : Nivel::Normal,
                       u"CAEA %1: %2 por informar a ARCA; quedan %3 para hacerlo."_s.arg(
                           p.caea,
                           p.cuantos == 1 ? u"1 comprobante o punto de venta"_s
                                          : u"%1 comprobantes o puntos de venta"_s.arg(p.cuantos),
                           Plazo(p.segundos))});
}

// Three paths: a row that cannot be retried gets only an explanation, a CAEA row triggers a
// report, and an electronic voucher is sent through its series. The caller gets a message in all
// three, but keys in autorizados only from the last.
ReintentoPendiente ComprobantesPendientes::Reintentar(const FilaPendiente &f, const Progreso &progreso)
{
    ReintentoPendiente r;
    // Decided on the row as it was listed, without reading the database again. The refused case is
    // tested first because that voucher must be issued anew, whereas the others need an
    // administrator.
    if (!f.reintentable) {
        r.mensaje =
            f.rechazado
                ? u"ARCA rechazo la %1: el comprobante no quedo grabado; emitalo de nuevo corregido."_s.arg(
                      f.descripcion)
            : f.caea && f.segundosRestantes <= 0
                ? u"El plazo para informar la %1 vencio: ARCA ya no lo recibe. Avise al administrador."_s.arg(
                      f.descripcion)
                : u"La %1 no se puede reintentar desde aqui (%2): avise al administrador."_s.arg(
                      f.descripcion, f.estado.toLower());
        if (!f.mensaje.isEmpty())
            r.mensaje += u"\n"_s + f.mensaje;
        return r;
    }
    // Reports everything pending under CAEA, not just the chosen row, so the message gives totals
    // and what is left. No voucher key is returned, even if the chosen one was reported.
    if (f.caea) {
        ContingenciaCaea contingencia(FDatos, FAutorizacion.Ajustes(), FReloj);
        const ResumenInformeCaea informe = contingencia.informarPendientes(progreso);
        QStringList partes{u"Informe de CAEA a ARCA: %1 comprobantes informados, %2 puntos de venta sin "
                           u"movimiento; quedan %3 por informar."_s.arg(informe.informados)
                               .arg(informe.sinMovimiento)
                               .arg(informe.quedan)};
        partes << informe.avisos;
        r.mensaje = partes.join(u"\n"_s);
        return r;
    }
    const ResultadoElectronico resultado = FAutorizacion.reintentar(f.idComprobante, progreso);
    QStringList partes;
    // Retrying one voucher may first authorize earlier ones of its series; their notices and keys
    // go ahead of its own. A failed read here becomes one more notice and must not hide the result
    // of the chosen voucher, which is added afterwards.
    try {
        for (const qint64 id : resultado.autorizadosAntes)
            if (const std::optional<FilaFiscal> antes = FAutorizacion.fila(id)) {
                partes << AutorizacionElectronica::AvisoAutorizadoDespues(*antes);
                r.autorizados << id;
            }
    } catch (const DbError &error) {
        partes << u"No se pudo leer el estado de los comprobantes anteriores de la serie: "_s +
                      error.message();
    }
    partes << resultado.mensaje;
    if (resultado.estado == ResultadoElectronico::Estado::Autorizado)
        r.autorizados << f.idComprobante;
    r.mensaje = partes.join(u"\n\n"_s);
    return r;
}

// The envelope is built again from the saved request, not kept from the actual sending. An empty
// string means that the row is gone or its saved request cannot be read.
QString ComprobantesPendientes::Pedido(const FilaPendiente &f)
{
    const qint64 cuit = FAutorizacion.Ajustes().arca.cuit;
    // No ticket: the request shows what goes, never the login's credentials.
    const TicketAcceso sinTicket;
    // A point of sale without movement has no stored voucher, so its request is built from the row
    // alone; the query below would find nothing for key zero.
    if (f.caea && f.idComprobante == 0)
        return Legible(MensajeWsfe::CaeaSinMovimiento(sinTicket, cuit, f.ptoVta, f.codigoCaea).envelope);
    // Both variants return three columns in the same order, the electronic one with fillers, so a
    // single reading path serves both. Columns 1 and 2 are used only for CAEA.
    Dataset d(FDatos.Base,
              {f.caea ? u"select SOLICITUD, CAEA, EMITIDO from COMPROBANTES_CAEA"_s
                      : u"select SOLICITUD, '', cast(null as timestamp) from COMPROBANTES_ELECTRONICOS"_s,
               u"where IDCUENTASMOVIMIENTOS = :ID"_s});
    d.setParam(u"ID"_s, f.idComprobante);
    d.open();
    if (d.eof())
        return QString();
    const std::optional<SolicitudComprobante> s = SolicitudGuardada::Leer(Texto(d.value(0)).toUtf8());
    if (!s)
        return QString();
    // The issue time is written as digits on a 24-hour clock, because Qt's "hh" is 24-hour when
    // the format has no AM/PM mark: 3:05 in the afternoon ends in 150500.
    if (f.caea)
        return Legible(MensajeWsfe::CaeaInformar(sinTicket, cuit, *s, Texto(d.value(1)),
                                                 d.value(2).toDateTime().toString(u"yyyyMMddhhmmss"_s))
                           .envelope);
    return Legible(MensajeWsfe::SolicitarCae(sinTicket, cuit, *s).envelope);
}
