/*
 * Reads and writes the contingency's tables: the codes granted, the vouchers issued under them and
 * the points of sale without movement. A voucher enters through Registrar, either inside the
 * caller's transaction or through Trasladar, and then moves from state to state through
 * Informando, Informado and Cambiar, each committing by itself. PorInformar and Pendientes read
 * the rows back by the numeric value of EstadoCaea, so the numbers written in the SQL have to
 * follow that enum. UnCaea and Filas hold the shared selects, and callers add the condition and
 * its parameters.
 */
#include "RegistroCaea.h"

#include "Dataset.h"
#include "DbError.h"
#include "NumeroElectronico.h"
#include "RegistroFiscal.h"
#include "SolicitudGuardada.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

namespace {

using Parametros = QList<QPair<QString, QVariant>>;

// UnCaea and Terminados read these columns by position, so a change of order has to be made in
// both.
const QString ColumnasCaea = QStringLiteral(
    "select PERIODO, ORDEN, CAEA, VIGENCIA_DESDE, VIGENCIA_HASTA, TOPE_INFORME from ELECTRONICA_CAEA");
// Filas reads these by position, 0 to 13; a new column goes at the end or shifts the indexes
// there.
const QString ColumnasFila =
    QStringLiteral("select IDCUENTASMOVIMIENTOS, CAEA, PTOVTA, CBTETIPO, NUMERO, ESTADO, SOLICITUD, EMITIDO, "
                   "VIGENCIA_HASTA, "
                   "TOPE_INFORME, OBSERVACIONES, CODIGO, MENSAJE, INTENTOS from COMPROBANTES_CAEA");

// Text may arrive as a string or as raw bytes, which are read as UTF-8.
QString Texto(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// A longer text is cut rather than refused: losing the state change would be worse.
QString Cortar(const QString &texto, qsizetype largo)
{
    // A null text goes out as an empty one, the same value Informado writes when it clears a
    // column.
    return texto.isNull() ? QStringLiteral("") : texto.left(largo);
}

// "20240115" gives 15 January 2024; text in another form gives an invalid QDate, not an error.
QDate Fecha(const QString &yyyymmdd)
{
    return QDate::fromString(yyyymmdd, QStringLiteral("yyyyMMdd"));
}

// Opens no transaction: the statement belongs to whichever one the caller holds, which is what
// lets Registrar be part of a voucher's save.
void Ejecutar(TmFacturacion &datos, const QStringList &sql, const Parametros &parametros)
{
    Dataset d(datos.Base, sql);
    for (const auto &[nombre, valor] : parametros)
        d.setParam(nombre, valor);
    d.execute();
}

// For a change that stands alone. If the statement throws, commit is not reached.
void EnTransaccion(TmFacturacion &datos, const QStringList &sql, const Parametros &parametros)
{
    TransactionGuard transaccion(datos.Base);
    Ejecutar(datos, sql, parametros);
    transaccion.commit();
}

// The enum's value is what ESTADO stores, so renumbering EstadoCaea would change the meaning of
// the rows already saved.
int Codigo(EstadoCaea e)
{
    return static_cast<int>(e);
}

} // namespace

RegistroCaea::RegistroCaea(TmFacturacion &datos, qint64 cuit, int ambiente)
    : FDatos(datos), FCuit(cuit), FAmbiente(ambiente)
{}

// Looks for COMPROBANTES_CAEA alone and takes it as the sign that the others are there too.
bool RegistroCaea::TieneTablas(TmFacturacion &datos)
{
    Dataset tabla(datos.Base, {QStringLiteral("select count(*) from RDB$RELATIONS"),
                               QStringLiteral("where RDB$RELATION_NAME = 'COMPROBANTES_CAEA'")});
    tabla.open();
    return tabla.value(0).toInt() > 0;
}

QList<int> RegistroCaea::PuntosDeVenta()
{
    Dataset puntos(FDatos.Base,
                   {QStringLiteral("select PTOVTA from ELECTRONICA_CAEA_PUNTOS order by PTOVTA")});
    puntos.open();
    QList<int> lista;
    for (puntos.first(); !puntos.eof(); puntos.next())
        lista.append(puntos.value(0).toInt());
    return lista;
}

// The taxpayer and environment are fixed here, so a condition passed in starts with "and" and its
// parameters leave out CUIT and AMBIENTE. With several matches the first row is returned; with
// none, nullopt.
std::optional<CaeaVigente> RegistroCaea::UnCaea(const QStringList &condicion, const Parametros &p)
{
    Dataset d(FDatos.Base,
              QStringList{ColumnasCaea, QStringLiteral("where CUIT = :CUIT and AMBIENTE = :AMBIENTE")} +
                  condicion);
    d.setParam(QStringLiteral("CUIT"), FCuit);
    d.setParam(QStringLiteral("AMBIENTE"), FAmbiente);
    for (const auto &[nombre, valor] : p)
        d.setParam(nombre, valor);
    d.open();
    if (d.eof())
        return std::nullopt;
    // Follows the order of ColumnasCaea: period, order, code, first day, last day, deadline.
    return CaeaVigente{d.value(0).toInt(),  d.value(1).toInt(),  Texto(d.value(2)),
                       d.value(3).toDate(), d.value(4).toDate(), d.value(5).toDate()};
}

std::optional<CaeaVigente> RegistroCaea::Caea(int periodo, int orden)
{
    return UnCaea({QStringLiteral("and PERIODO = :PERIODO and ORDEN = :ORDEN")},
                  {{QStringLiteral("PERIODO"), periodo}, {QStringLiteral("ORDEN"), orden}});
}

// Both ends count: a code valid from the 1st to the 15th is found for the 1st and for the 15th,
// but not for the 16th.
std::optional<CaeaVigente> RegistroCaea::CaeaDe(const QDate &dia)
{
    return UnCaea({QStringLiteral("and VIGENCIA_DESDE <= :DIA and VIGENCIA_HASTA >= :DIA")},
                  {{QStringLiteral("DIA"), dia}});
}

// Keyed by taxpayer, environment, period and order, so saving the same fortnight again replaces
// its row instead of adding a second one.
void RegistroCaea::Guardar(const CaeaOtorgado &c)
{
    EnTransaccion(
        FDatos,
        {QStringLiteral("update or insert into ELECTRONICA_CAEA (CUIT, AMBIENTE, PERIODO, ORDEN, CAEA, "
                        "VIGENCIA_DESDE, VIGENCIA_HASTA, TOPE_INFORME, PROCESO, OBTENIDO)"),
         QStringLiteral("values (:CUIT, :AMBIENTE, :PERIODO, :ORDEN, :CAEA, :DESDE, :HASTA, :TOPE, :PROCESO, "
                        "current_timestamp) matching (CUIT, AMBIENTE, PERIODO, ORDEN)")},
        {{QStringLiteral("CUIT"), FCuit},
         {QStringLiteral("AMBIENTE"), FAmbiente},
         {QStringLiteral("PERIODO"), c.periodo},
         {QStringLiteral("ORDEN"), c.orden},
         {QStringLiteral("CAEA"), Cortar(c.caea, 14)},
         {QStringLiteral("DESDE"), Fecha(c.fchVigDesde)},
         {QStringLiteral("HASTA"), Fecha(c.fchVigHasta)},
         {QStringLiteral("TOPE"), Fecha(c.fchTopeInf)},
         {QStringLiteral("PROCESO"), Cortar(c.fchProceso, 20)}});
}

// For a code valid to the 15th with its deadline on the 23rd, `hoy` 15 leaves it out, 16 to 23
// include it, and 24 leaves it out again. Oldest fortnight first.
QList<CaeaVigente> RegistroCaea::Terminados(const QDate &hoy)
{
    Dataset d(FDatos.Base, {ColumnasCaea, QStringLiteral("where CUIT = :CUIT and AMBIENTE = :AMBIENTE"),
                            QStringLiteral("and VIGENCIA_HASTA < :HOY and TOPE_INFORME >= :HOY"),
                            QStringLiteral("order by PERIODO, ORDEN")});
    d.setParam(QStringLiteral("CUIT"), FCuit);
    d.setParam(QStringLiteral("AMBIENTE"), FAmbiente);
    d.setParam(QStringLiteral("HOY"), hoy);
    d.open();
    QList<CaeaVigente> lista;
    for (d.first(); !d.eof(); d.next())
        lista.append({d.value(0).toInt(), d.value(1).toInt(), Texto(d.value(2)), d.value(3).toDate(),
                      d.value(4).toDate(), d.value(5).toDate()});
    return lista;
}

// The code is not part of the condition, so numbering runs on from one fortnight to the next: if
// the last voucher under the earlier code was 41, the first under the new one is 42.
qint64 RegistroCaea::Proximo(int ptoVta, int cbteTipo)
{
    Dataset d(FDatos.Base, {QStringLiteral("select max(NUMERO) from COMPROBANTES_CAEA"),
                            QStringLiteral("where PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO")});
    d.setParam(QStringLiteral("PTOVTA"), ptoVta);
    d.setParam(QStringLiteral("CBTETIPO"), cbteTipo);
    d.open();
    // Without vouchers max() still gives one row, holding null, which reads as 0 and makes the
    // first number 1.
    return (d.eof() ? 0 : d.value(0).toLongLong()) + 1;
}

// Needs a transaction already open by the caller, who commits it together with the voucher. The
// code's last day and deadline are copied into the row, so Filas has them without a join to
// ELECTRONICA_CAEA.
void RegistroCaea::Registrar(qint64 id, const CaeaVigente &caea, const SolicitudComprobante &s,
                             const QDateTime &emitido)
{
    Ejecutar(
        FDatos,
        {QStringLiteral(
             "insert into COMPROBANTES_CAEA (IDCUENTASMOVIMIENTOS, CAEA, PTOVTA, CBTETIPO, NUMERO, "
             "ESTADO, SOLICITUD, EMITIDO, VIGENCIA_HASTA, TOPE_INFORME, CAMBIO)"),
         QStringLiteral("values (:ID, :CAEA, :PTOVTA, :CBTETIPO, :NUMERO, :ESTADO, :SOLICITUD, :EMITIDO, "
                        ":HASTA, :TOPE, current_timestamp)")},
        {{QStringLiteral("ID"), id},
         {QStringLiteral("CAEA"), caea.caea},
         {QStringLiteral("PTOVTA"), s.ptoVta},
         {QStringLiteral("CBTETIPO"), s.cbteTipo},
         {QStringLiteral("NUMERO"), s.cbteNro},
         {QStringLiteral("ESTADO"), Codigo(EstadoCaea::AInformar)},
         {QStringLiteral("SOLICITUD"), QString::fromUtf8(SolicitudGuardada::Texto(s))},
         {QStringLiteral("EMITIDO"), emitido},
         {QStringLiteral("HASTA"), caea.hasta},
         {QStringLiteral("TOPE"), caea.tope}});
}

// Three steps that must hold together: lock the voucher while it is still ready, take it out of
// the CAE series, and register it under the code. Stopping between the last two would leave it in
// neither table, hence the single commit at the end.
bool RegistroCaea::Trasladar(qint64 id, const CaeaVigente &caea, const SolicitudComprobante &s,
                             const QDateTime &emitido)
{
    TransactionGuard transaccion(FDatos.Base);
    // The lock keeps another station from starting to send the voucher between this check and the
    // commit.
    if (!RegistroFiscal::BloquearListo(FDatos, id))
        return false;
    // The movement takes the number from `s`, the same one Registrar stores in NUMERO, so both
    // tables agree.
    RegistroFiscal::SacarDeSerie(FDatos, id, NumeroElectronico::Almacenado(s.ptoVta, s.cbteNro));
    Registrar(id, caea, s, emitido);
    transaccion.commit();
    return true;
}

// `condicion` is the whole tail of the select, "where" and "order by" included; its values go in
// `p` and not in the text.
QList<FilaCaea> RegistroCaea::Filas(const QString &condicion, const QList<QPair<QString, QVariant>> &p)
{
    Dataset d(FDatos.Base, {ColumnasFila, condicion});
    for (const auto &[nombre, valor] : p)
        d.setParam(nombre, valor);
    d.open();
    QList<FilaCaea> filas;
    for (d.first(); !d.eof(); d.next()) {
        FilaCaea f;
        f.idComprobante = d.value(0).toLongLong();
        f.caea = Texto(d.value(1));
        f.ptoVta = d.value(2).toInt();
        f.cbteTipo = d.value(3).toInt();
        f.numero = d.value(4).toLongLong();
        f.estado = static_cast<EstadoCaea>(d.value(5).toInt());
        // A stored request that cannot be read gives an empty one, so one bad row does not stop
        // the whole list from loading.
        f.solicitud = SolicitudGuardada::Leer(Texto(d.value(6)).toUtf8()).value_or(SolicitudComprobante{});
        f.emitido = d.value(7).toDateTime();
        f.vigenciaHasta = d.value(8).toDate();
        f.tope = d.value(9).toDate();
        f.observaciones = Texto(d.value(10));
        f.codigo = Texto(d.value(11));
        f.mensaje = Texto(d.value(12));
        f.intentos = d.value(13).toInt();
        filas.append(f);
    }
    return filas;
}

// The voucher's id picks the row; nullopt means it was not issued under an advance code.
std::optional<FilaCaea> RegistroCaea::Leer(qint64 id)
{
    const QList<FilaCaea> filas =
        Filas(QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID"), {{QStringLiteral("ID"), id}});
    if (filas.isEmpty())
        return std::nullopt;
    return filas.first();
}

// The list is 1 to report, 2 reporting and 5 uncertain. A row left at 2 by an interrupted program
// is therefore picked up again. Refused ones (4) are left out, and within each series the numbers
// go up.
QList<FilaCaea> RegistroCaea::PorInformar()
{
    return Filas(QStringLiteral("where ESTADO in (1, 2, 5) order by PTOVTA, CBTETIPO, NUMERO"));
}

// Wider than PorInformar: refused vouchers are here too, since they still lack a report. The
// nearest deadline comes first.
QList<FilaCaea> RegistroCaea::Pendientes()
{
    return Filas(QStringLiteral("where ESTADO <> 3 order by TOPE_INFORME, PTOVTA, CBTETIPO, NUMERO"));
}

// Counts the attempt in the same update as the state, so the count holds even if the program ends
// before an answer. CODIGO and MENSAJE keep what the previous attempt left.
void RegistroCaea::Informando(qint64 id)
{
    EnTransaccion(FDatos,
                  {QStringLiteral("update COMPROBANTES_CAEA set ESTADO = :ESTADO, INTENTOS = INTENTOS + 1,"),
                   QStringLiteral("CAMBIO = current_timestamp where IDCUENTASMOVIMIENTOS = :ID")},
                  {{QStringLiteral("ESTADO"), Codigo(EstadoCaea::Informando)}, {QStringLiteral("ID"), id}});
}

// Clears the code and message of earlier failures, so a reported voucher does not go on showing
// them. What ARCA observed is kept apart, in OBSERVACIONES.
void RegistroCaea::Informado(qint64 id, const QString &observaciones, const QByteArray &respuesta)
{
    EnTransaccion(
        FDatos,
        {QStringLiteral("update COMPROBANTES_CAEA set ESTADO = :ESTADO, OBSERVACIONES = :OBS,"),
         QStringLiteral("RESPUESTA = :RESPUESTA, CODIGO = '', MENSAJE = '', CAMBIO = current_timestamp"),
         QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")},
        {{QStringLiteral("ESTADO"), Codigo(EstadoCaea::Informado)},
         {QStringLiteral("OBS"), Cortar(observaciones, 2000)},
         {QStringLiteral("RESPUESTA"), Cortar(QString::fromUtf8(respuesta), 8000)},
         {QStringLiteral("ID"), id}});
}

// For the changes that carry a reason. Without `respuesta` the column is left out of the update
// and the last answer stored stays; an empty array, on the other hand, does overwrite it.
void RegistroCaea::Cambiar(qint64 id, EstadoCaea estado, const QString &codigo, const QString &mensaje,
                           const std::optional<QByteArray> &respuesta)
{
    Parametros p{{QStringLiteral("ESTADO"), Codigo(estado)},
                 {QStringLiteral("CODIGO"), Cortar(codigo, 60)},
                 {QStringLiteral("MENSAJE"), Cortar(mensaje, 1000)},
                 {QStringLiteral("ID"), id}};
    // Added under the same condition as the SQL fragment below: the parameter and its placeholder
    // have to appear together.
    if (respuesta)
        p.append({QStringLiteral("RESPUESTA"), Cortar(QString::fromUtf8(*respuesta), 8000)});
    EnTransaccion(FDatos,
                  {QStringLiteral("update COMPROBANTES_CAEA set ESTADO = :ESTADO, CODIGO = :CODIGO,"),
                   QStringLiteral("MENSAJE = :MENSAJE, CAMBIO = current_timestamp") +
                       (respuesta ? QStringLiteral(", RESPUESTA = :RESPUESTA") : QString()),
                   QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")},
                  p);
}

// Counts vouchers in every state, so one that is still unreported or was refused also makes the
// point of sale one with movement.
bool RegistroCaea::ConMovimiento(const QString &caea, int ptoVta)
{
    Dataset d(FDatos.Base, {QStringLiteral("select count(*) from COMPROBANTES_CAEA"),
                            QStringLiteral("where CAEA = :CAEA and PTOVTA = :PTOVTA")});
    d.setParam(QStringLiteral("CAEA"), caea);
    d.setParam(QStringLiteral("PTOVTA"), ptoVta);
    d.open();
    return d.value(0).toInt() > 0;
}

// nullopt means nothing was noted yet for that code and point of sale, which is different from a
// refusal noted with its state.
std::optional<EstadoCaea> RegistroCaea::SinMovimiento(const QString &caea, int ptoVta)
{
    Dataset d(FDatos.Base, {QStringLiteral("select ESTADO from ELECTRONICA_CAEA_SIN_MOVIMIENTO"),
                            QStringLiteral("where CAEA = :CAEA and PTOVTA = :PTOVTA")});
    d.setParam(QStringLiteral("CAEA"), caea);
    d.setParam(QStringLiteral("PTOVTA"), ptoVta);
    d.open();
    if (d.eof())
        return std::nullopt;
    return static_cast<EstadoCaea>(d.value(0).toInt());
}

// One row per code and point of sale, holding the latest outcome: a refusal noted first and a
// report accepted later leave a single row, with the second state and its message.
void RegistroCaea::AnotarSinMovimiento(const QString &caea, int ptoVta, EstadoCaea estado,
                                       const QString &codigo, const QString &mensaje)
{
    EnTransaccion(
        FDatos,
        {QStringLiteral("update or insert into ELECTRONICA_CAEA_SIN_MOVIMIENTO (CAEA, PTOVTA, ESTADO, "
                        "CODIGO, MENSAJE, CAMBIO)"),
         QStringLiteral("values (:CAEA, :PTOVTA, :ESTADO, :CODIGO, :MENSAJE, current_timestamp) "
                        "matching (CAEA, PTOVTA)")},
        {{QStringLiteral("CAEA"), caea},
         {QStringLiteral("PTOVTA"), ptoVta},
         {QStringLiteral("ESTADO"), Codigo(estado)},
         {QStringLiteral("CODIGO"), Cortar(codigo, 60)},
         {QStringLiteral("MENSAJE"), Cortar(mensaje, 1000)}});
}
