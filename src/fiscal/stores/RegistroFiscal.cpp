/*
 * Keeps the fiscal record of each electronic voucher in COMPROBANTES_ELECTRONICOS, from its entry
 * as ready to its authorization, refusal or block. Listo inserts the row within the caller's save;
 * Enviando fixes its number and request; Autorizado, Rechazado, Incierto, Liberar or Bloqueado
 * records what came next, each in a transaction of its own. Cola, Propuesto and UltimoConocido
 * derive the series' order and numbers from the states, so a wrong state also upsets the
 * numbering. The states are written as plain numbers in the SQL and have to follow EstadoFiscal.
 * The static methods serve other registers, which pass their own TmFacturacion.
 */
#include "RegistroFiscal.h"

#include "Dataset.h"
#include "DbError.h"
#include "LectorWsfe.h"
#include "NumeroElectronico.h"
#include "SolicitudGuardada.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

#include <algorithm>

namespace {

// FilaDe reads them in this order.
const QString ListaColumnas =
    QStringLiteral("IDCUENTASMOVIMIENTOS, PTOVTA, CBTETIPO, NUMERO, ESTADO, SOLICITUD, CAE, CAE_VENCIMIENTO, "
                   "OBSERVACIONES, CODIGO, MENSAJE, INTENTOS, FORMA_PAGO, TARJETA, CUPON, IMPRESO");
// The start of the select that Filas completes with a condition; ColaConUltimo builds its own from
// ListaColumnas.
const QString Columnas =
    QStringLiteral("select ") + ListaColumnas + QStringLiteral(" from COMPROBANTES_ELECTRONICOS");
// ARCA's last number known here: down IX_CBTEELEC_NUMERO from the series' top, so that
// only the ready vouchers above it are passed over, where max() would read every
// authorized one.
const QString UltimoDeLaSerie = QStringLiteral(
    "select first 1 NUMERO from COMPROBANTES_ELECTRONICOS where PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO "
    "and ESTADO in (2, 3, 5, 6) order by NUMERO desc");

// What a column holds at most: a longer text is cut rather than refused, since
// losing the state change would be far worse than losing the end of a message.
QString Cortar(const QString &texto, qsizetype largo)
{
    // With a limit of 60, a text of 70 characters keeps its first 60; a null one becomes empty.
    return texto.isNull() ? QStringLiteral("") : texto.left(largo);
}

// Accepts text as a string or as UTF-8 bytes, whichever the column's type delivers.
QString Texto(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

// ESTADO stores the enum's value as it is, so the values cannot be renumbered without converting
// the rows.
int Codigo(EstadoFiscal e)
{
    return static_cast<int>(e);
}

} // namespace

RegistroFiscal::RegistroFiscal(TmFacturacion &datos) : FDatos(datos) {}

// One table stands for the basic set; those added on top are asked for by name with TieneTabla.
bool RegistroFiscal::TieneTablas(TmFacturacion &datos)
{
    Dataset tabla(datos.Base, {QStringLiteral("select count(*) from RDB$RELATIONS"),
                               QStringLiteral("where RDB$RELATION_NAME = 'COMPROBANTES_ELECTRONICOS'")});
    tabla.open();
    return tabla.value(0).toInt() > 0;
}

// The comparison is exact, and Firebird keeps unquoted names in capitals, so `tabla` has to come
// in capitals.
bool RegistroFiscal::TieneTabla(TmFacturacion &datos, const QString &tabla)
{
    Dataset relacion(datos.Base, {QStringLiteral("select count(*) from RDB$RELATIONS"),
                                  QStringLiteral("where RDB$RELATION_NAME = :TABLA")});
    relacion.setParam(QStringLiteral("TABLA"), tabla);
    relacion.open();
    return relacion.value(0).toInt() > 0;
}

// Also false when the table itself does not exist, since no field row matches then.
bool RegistroFiscal::TieneColumna(TmFacturacion &datos, const QString &tabla, const QString &columna)
{
    Dataset campo(datos.Base,
                  {QStringLiteral("select count(*) from RDB$RELATION_FIELDS"),
                   QStringLiteral("where RDB$RELATION_NAME = :TABLA and RDB$FIELD_NAME = :COLUMNA")});
    campo.setParam(QStringLiteral("TABLA"), tabla);
    campo.setParam(QStringLiteral("COLUMNA"), columna);
    campo.open();
    return campo.value(0).toInt() > 0;
}

// As with tables, the name is compared as given and belongs in capitals.
bool RegistroFiscal::TieneIndice(TmFacturacion &datos, const QString &indice)
{
    Dataset fila(datos.Base,
                 {QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :INDICE")});
    fila.setParam(QStringLiteral("INDICE"), indice);
    fila.open();
    return fila.value(0).toInt() > 0;
}

// Opens no transaction: the row stays locked until the caller's ends, so the caller must open one
// first and make its changes before closing it. A DbError from the lock goes up to the caller.
bool RegistroFiscal::BloquearListo(TmFacturacion &datos, qint64 id)
{
    Dataset listo(datos.Base, {QStringLiteral("select ESTADO from COMPROBANTES_ELECTRONICOS"),
                               QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID with lock")});
    listo.setParam(QStringLiteral("ID"), id);
    listo.open();
    // No row means the voucher was already taken out of the series or was never electronic; either
    // way it is not ready.
    return !listo.eof() && listo.value(0).toInt() == static_cast<int>(EstadoFiscal::Listo);
}

// Has to follow BloquearListo in the same transaction. Once the row is deleted, Propuesto counts
// one ready voucher less, so the ones behind it move up and no gap is left in the CAE series.
void RegistroFiscal::SacarDeSerie(TmFacturacion &datos, qint64 id, const QString &numero)
{
    Dataset fila(datos.Base,
                 {QStringLiteral("delete from COMPROBANTES_ELECTRONICOS where IDCUENTASMOVIMIENTOS = :ID")});
    fila.setParam(QStringLiteral("ID"), id);
    fila.execute();
    // The movement itself stays, with the number of the series it moves to.
    Dataset comprobante(datos.Base, {QStringLiteral("update CUENTASMOVIMIENTOS set NUMERO = :NUMERO"),
                                     QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    comprobante.setParam(QStringLiteral("NUMERO"), numero);
    comprobante.setParam(QStringLiteral("ID"), id);
    comprobante.execute();
}

// For rows that must exist before they can be locked or updated. It commits by itself, so the row
// is there for other connections when it returns. A conflict, or -803, Firebird's code for a
// duplicate key, is taken as success; other errors go up.
void RegistroFiscal::Asegurar(TmFacturacion &datos, const QStringList &sql,
                              const QList<QPair<QString, QVariant>> &parametros)
{
    TransactionGuard transaccion(datos.Base);
    Dataset fila(datos.Base, sql);
    for (const auto &[nombre, valor] : parametros)
        fila.setParam(nombre, valor);
    try {
        fila.execute();
        transaccion.commit();
    } catch (const DbError &error) {
        // Another station made it at the same moment: the row is there either way.
        if (!error.isConflict() && error.nativeCode() != -803)
            throw;
    }
}

// Part of the voucher's save: it neither opens nor commits a transaction, so the voucher and its
// fiscal row are stored together or not at all.
void RegistroFiscal::Listo(qint64 id, const SolicitudComprobante &s, qint64 numeroPropuesto,
                           const ComprobanteElectronico &pago)
{
    Dataset alta(
        FDatos.Base,
        {QStringLiteral("insert into COMPROBANTES_ELECTRONICOS (IDCUENTASMOVIMIENTOS, PTOVTA, CBTETIPO, "
                        "NUMERO, ESTADO, SOLICITUD, CAMBIO, FORMA_PAGO, TARJETA, CUPON)"),
         QStringLiteral("values (:ID, :PTOVTA, :CBTETIPO, :NUMERO, :ESTADO, :SOLICITUD, "
                        "current_timestamp, :FORMA_PAGO, :TARJETA, :CUPON)")});
    alta.setParam(QStringLiteral("FORMA_PAGO"), pago.formaPago);
    alta.setParam(QStringLiteral("TARJETA"), Cortar(pago.tarjeta, 36));
    alta.setParam(QStringLiteral("CUPON"), Cortar(pago.cupon, 20));
    alta.setParam(QStringLiteral("ID"), id);
    alta.setParam(QStringLiteral("PTOVTA"), s.ptoVta);
    alta.setParam(QStringLiteral("CBTETIPO"), s.cbteTipo);
    // A proposal only: Enviando replaces it with the number that goes in the request. The series'
    // last number is not read from ready rows, so a wrong proposal does not shift it.
    alta.setParam(QStringLiteral("NUMERO"), numeroPropuesto);
    alta.setParam(QStringLiteral("ESTADO"), Codigo(EstadoFiscal::Listo));
    alta.setParam(QStringLiteral("SOLICITUD"), QString::fromUtf8(SolicitudGuardada::Texto(s)));
    alta.execute();
}

// `sql` holds what follows "from": condition and order. Values travel as parameters.
QList<FilaFiscal> RegistroFiscal::Filas(const QStringList &sql,
                                        const QList<QPair<QString, QVariant>> &parametros)
{
    Dataset consulta(FDatos.Base, QStringList{Columnas} + sql);
    for (const auto &[nombre, valor] : parametros)
        consulta.setParam(nombre, valor);
    consulta.open();
    QList<FilaFiscal> filas;
    for (consulta.first(); !consulta.eof(); consulta.next())
        filas.append(FilaDe(consulta, 0));
    return filas;
}

// Shared by Filas, where the columns start at 0, and ColaConUltimo, where another column comes
// first and they start at 1. The indexes below are positions in ListaColumnas.
FilaFiscal RegistroFiscal::FilaDe(const Dataset &consulta, int primera)
{
    const auto valor = [&](int columna) { return consulta.value(primera + columna); };
    FilaFiscal f;
    f.idComprobante = valor(0).toLongLong();
    f.ptoVta = valor(1).toInt();
    f.cbteTipo = valor(2).toInt();
    f.numero = valor(3).toLongLong();
    f.estado = static_cast<EstadoFiscal>(valor(4).toInt());
    // An unreadable request becomes an empty one, so the row still shows up with its state and
    // number.
    f.solicitud = SolicitudGuardada::Leer(Texto(valor(5)).toUtf8()).value_or(SolicitudComprobante{});
    f.cae = Texto(valor(6));
    f.caeVencimiento = valor(7).toDate();
    f.observaciones = Texto(valor(8));
    f.codigo = Texto(valor(9));
    f.mensaje = Texto(valor(10));
    f.intentos = valor(11).toInt();
    f.formaPago = valor(12).toInt();
    f.tarjeta = Texto(valor(13));
    f.cupon = Texto(valor(14));
    // The column holds the time of printing; here it matters only whether there is one.
    f.impreso = !valor(15).isNull();
    return f;
}

// Finds the row in whatever state it is, refused ones included; nullopt when the voucher has none.
std::optional<FilaFiscal> RegistroFiscal::Leer(qint64 id)
{
    const QList<FilaFiscal> filas =
        Filas({QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")}, {{QStringLiteral("ID"), id}});
    if (filas.isEmpty())
        return std::nullopt;
    return filas.first();
}

// The same query as ColaConUltimo, for callers that do not need the last number.
QList<FilaFiscal> RegistroFiscal::Cola(int ptoVta, int cbteTipo, qint64 hasta)
{
    return ColaConUltimo(ptoVta, cbteTipo, hasta).filas;
}

// Gives the order in which a series has to be settled. Rows in states 2 and 5, which already have
// a number, come first (TANDA 0) by that number; the ready ones follow (TANDA 1) by id. `hasta`
// limits the ready ones alone: a voucher already numbered is included whatever its id, since those
// behind it depend on its outcome.
ColaSerie RegistroFiscal::ColaConUltimo(int ptoVta, int cbteTipo, qint64 hasta)
{
    // One row of RDB$DATABASE carries the last number once, and the queue's rows (none
    // at all: one row of nulls) beside it. In the queue, one equality on the state per
    // branch: the engine reads an IN list on the last column of IX_CBTEELEC_SERIE as
    // the whole series; and the key of the ready ones only in expressions: with the
    // index statistics of a real database the engine would otherwise walk the primary
    // key over every voucher up to `hasta`.
    const QString serie = QStringLiteral("PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO");
    QString columnas = ListaColumnas;
    // Adds the alias to each column after the first, which gets its own from the "c." written in
    // the select below. It relies on the list being separated by a comma and one space throughout.
    columnas.replace(QStringLiteral(", "), QStringLiteral(", c."));
    Dataset consulta(
        FDatos.Base,
        {QStringLiteral("select u.NUMERO, c.") + columnas + QStringLiteral(" from RDB$DATABASE"),
         QStringLiteral("left join (") + UltimoDeLaSerie + QStringLiteral(") u on 1 = 1"),
         QStringLiteral("left join (select ") + ListaColumnas +
             QStringLiteral(", 0 as TANDA, NUMERO as ORDEN from COMPROBANTES_ELECTRONICOS"),
         QStringLiteral("where (%1 and ESTADO = 2) or (%1 and ESTADO = 5)").arg(serie),
         QStringLiteral("union all select ") + ListaColumnas +
             QStringLiteral(", 1, 0 from COMPROBANTES_ELECTRONICOS"),
         QStringLiteral("where %1 and ESTADO = 1 and IDCUENTASMOVIMIENTOS + 0 <= :HASTA) c on 1 = 1")
             .arg(serie),
         QStringLiteral("order by c.TANDA, c.ORDEN, c.IDCUENTASMOVIMIENTOS")});
    consulta.setParam(QStringLiteral("PTOVTA"), ptoVta);
    consulta.setParam(QStringLiteral("CBTETIPO"), cbteTipo);
    consulta.setParam(QStringLiteral("HASTA"), hasta);
    consulta.open();
    ColaSerie cola;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        // Repeated in each row with the same value; null, in a series without numbered vouchers,
        // reads as 0.
        cola.ultimoConocido = consulta.value(0).toLongLong();
        // A null id is the lone row of an empty queue: it brings the last number and no voucher.
        if (!consulta.value(1).isNull())
            cola.filas.append(FilaDe(consulta, 1));
    }
    return cola;
}

// Covers every series at once, in the order the vouchers were stored. Authorized ones are left
// out, and so are refused ones, which have nothing more to be done.
QList<FilaFiscal> RegistroFiscal::Pendientes()
{
    return Filas({QStringLiteral("where ESTADO in (1, 2, 5, 6) order by IDCUENTASMOVIMIENTOS")}, {});
}

// The highest number among rows in states 2, 3, 5 and 6. Ready ones are passed over because their
// number is still a proposal.
qint64 RegistroFiscal::UltimoConocido(int ptoVta, int cbteTipo)
{
    Dataset ultimo(FDatos.Base, {UltimoDeLaSerie});
    ultimo.setParam(QStringLiteral("PTOVTA"), ptoVta);
    ultimo.setParam(QStringLiteral("CBTETIPO"), cbteTipo);
    ultimo.open();
    // Unlike max(), "first 1" gives no row at all for an empty series, hence the check.
    return ultimo.eof() ? 0 : ultimo.value(0).toLongLong();
}

// The number a voucher stored now should get. With the counter at 10, the last known number 12 and
// three ready vouchers, it gives 12 + 3 + 1 = 16. Nothing is reserved: two calls before either
// voucher is stored give the same number.
qint64 RegistroFiscal::Propuesto(int ptoVta, int cbteTipo)
{
    // The counter, the ready ones and the last number known, in one statement.
    Dataset numeros(FDatos.Base,
                    {QStringLiteral("select (select ULTIMO from ELECTRONICA_CONTADORES"),
                     QStringLiteral("where PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO),"),
                     QStringLiteral("(select count(*) from COMPROBANTES_ELECTRONICOS"),
                     QStringLiteral("where PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO and ESTADO = 1),"),
                     QStringLiteral("(") + UltimoDeLaSerie + QStringLiteral(") from RDB$DATABASE")});
    numeros.setParam(QStringLiteral("PTOVTA"), ptoVta);
    numeros.setParam(QStringLiteral("CBTETIPO"), cbteTipo);
    numeros.open();
    // A series without a counter row gives null, which reads as 0, so the last known number
    // decides.
    const qint64 contador = numeros.value(0).toLongLong();
    const qint64 conocido = numeros.value(2).toLongLong();
    // The ready ones go first, in the order they were stored.
    return std::max(contador, conocido) + numeros.value(1).toLongLong() + 1;
}

// True also for a series whose vouchers are all still ready, since their numbers are not counted
// as known.
bool RegistroFiscal::SinHistoria(int ptoVta, int cbteTipo)
{
    return UltimoConocido(ptoVta, cbteTipo) == 0;
}

// Stores the number and the exact request under the sending state and commits, so that after a
// break the program can still tell which number was in play and with what data. From here on the
// number counts in UltimoConocido.
void RegistroFiscal::Enviando(qint64 id, const SolicitudComprobante &s)
{
    TransactionGuard transaccion(FDatos.Base);
    Dataset estado(
        FDatos.Base,
        {QStringLiteral("update COMPROBANTES_ELECTRONICOS set ESTADO = :ESTADO, NUMERO = :NUMERO,"),
         QStringLiteral("SOLICITUD = :SOLICITUD, INTENTOS = INTENTOS + 1, CAMBIO = current_timestamp"),
         QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    estado.setParam(QStringLiteral("ESTADO"), Codigo(EstadoFiscal::Enviando));
    // The number comes from the request itself, so the row, the stored request and the movement
    // below cannot differ.
    estado.setParam(QStringLiteral("NUMERO"), s.cbteNro);
    estado.setParam(QStringLiteral("SOLICITUD"), QString::fromUtf8(SolicitudGuardada::Texto(s)));
    estado.setParam(QStringLiteral("ID"), id);
    estado.execute();
    // The visible number changes in the same transaction: committed apart, a failure between the
    // two could leave the movement with its old proposed number.
    Dataset numero(FDatos.Base, {QStringLiteral("update CUENTASMOVIMIENTOS set NUMERO = :NUMERO"),
                                 QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    numero.setParam(QStringLiteral("NUMERO"), NumeroElectronico::Almacenado(s.ptoVta, s.cbteNro));
    numero.setParam(QStringLiteral("ID"), id);
    numero.execute();
    transaccion.commit();
}

// Saves the authorization and returns the row as it now stands, which spares reading it back.
// Number, request and attempts come from `enviada`, since the update does not touch them.
FilaFiscal RegistroFiscal::Autorizado(const FilaFiscal &enviada, const QString &cae, const QDate &vencimiento,
                                      const QList<MensajeServicio> &observaciones,
                                      const QByteArray &respuesta)
{
    Autorizado(enviada.idComprobante, cae, vencimiento, observaciones, respuesta);
    // As Autorizado stores it.
    FilaFiscal f = enviada;
    f.estado = EstadoFiscal::Autorizado;
    // The limits of 14 and 2000 repeat those of the other overload; changing one side alone would
    // make the returned row differ from the stored one.
    f.cae = Cortar(cae, 14);
    f.caeVencimiento = vencimiento;
    f.observaciones = Cortar(LectorWsfe::Texto(observaciones), 2000);
    f.codigo.clear();
    f.mensaje.clear();
    return f;
}

// State, CAE and expiry go in one update, so a row is not seen as authorized without its CAE. The
// code and message of earlier failures are cleared. IMPRESO is left alone, so a voucher not yet
// printed appears in SinImprimir.
void RegistroFiscal::Autorizado(qint64 id, const QString &cae, const QDate &vencimiento,
                                const QList<MensajeServicio> &observaciones, const QByteArray &respuesta)
{
    TransactionGuard transaccion(FDatos.Base);
    Dataset estado(FDatos.Base,
                   {QStringLiteral("update COMPROBANTES_ELECTRONICOS set ESTADO = :ESTADO, CAE = :CAE,"),
                    QStringLiteral("CAE_VENCIMIENTO = :VTO, OBSERVACIONES = :OBS, RESPUESTA = :RESPUESTA,"),
                    QStringLiteral("CODIGO = '', MENSAJE = '', CAMBIO = current_timestamp"),
                    QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    estado.setParam(QStringLiteral("ESTADO"), Codigo(EstadoFiscal::Autorizado));
    estado.setParam(QStringLiteral("CAE"), Cortar(cae, 14));
    estado.setParam(QStringLiteral("VTO"), vencimiento);
    estado.setParam(QStringLiteral("OBS"), Cortar(LectorWsfe::Texto(observaciones), 2000));
    estado.setParam(QStringLiteral("RESPUESTA"), Cortar(QString::fromUtf8(respuesta), 8000));
    estado.setParam(QStringLiteral("ID"), id);
    estado.execute();
    transaccion.commit();
}

// Removes the voucher from the accounts but keeps its fiscal row, with ARCA's reason, as the trace
// of the refusal. All of it shares one transaction: a half-done refusal would leave an invoice
// without its lines, or a refused voucher still in the accounts.
void RegistroFiscal::Rechazado(qint64 id, const QString &codigo, const QString &mensaje,
                               const QByteArray &respuesta)
{
    TransactionGuard transaccion(FDatos.Base);
    // Cambiar and not Confirmar, which would commit before the deletions.
    Cambiar(id, EstadoFiscal::Rechazado, codigo, mensaje, respuesta);
    for (const char *sql :
         {"delete from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = :ID",
          "delete from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = :ID",
          "update COMPROBANTES_ELECTRONICOS set NUMERO = 0 where IDCUENTASMOVIMIENTOS = :ID"}) {
        // Run in the order listed, lines before their movement. The number goes back to 0 because
        // the refused voucher does not hold one.
        Dataset borrar(FDatos.Base, {QString::fromLatin1(sql)});
        borrar.setParam(QStringLiteral("ID"), id);
        borrar.execute();
    }
    // Without the note nothing undoes the invoice it annulled (CANCELADA 11 as Marquel marks it).
    if (TieneTabla(FDatos, QStringLiteral("ANULACIONES_ELECTRONICAS")))
        for (const char *sql :
             {"update CUENTASMOVIMIENTOS set CANCELADA = 0 where CANCELADA = 11 and IDCUENTASMOVIMIENTOS = "
              "(select IDFACTURA from ANULACIONES_ELECTRONICAS where IDNOTA = :ID)",
              "delete from ANULACIONES_ELECTRONICAS where IDNOTA = :ID"}) {
            // The order counts here too: the update finds the invoice through the row that the
            // delete then removes. An invoice whose CANCELADA holds another value is left as it
            // is.
            Dataset vigente(FDatos.Base, {QString::fromLatin1(sql)});
            vigente.setParam(QStringLiteral("ID"), id);
            vigente.execute();
        }
    transaccion.commit();
}

// The voucher keeps the number and request Enviando stored, which are what is needed to find out
// later what became of it.
void RegistroFiscal::Incierto(qint64 id, const QString &codigo, const QString &mensaje,
                              const QByteArray &respuesta)
{
    Confirmar(id, EstadoFiscal::Incierto, codigo, mensaje, respuesta);
}

// Puts the voucher back among the ready ones, with the reason noted. NUMERO keeps its value but
// stops counting as the last known one, so the number can be given again; the next Enviando
// overwrites it.
void RegistroFiscal::Liberar(qint64 id, const QString &codigo, const QString &mensaje)
{
    Confirmar(id, EstadoFiscal::Listo, codigo, mensaje, std::nullopt);
}

// Leaves CODIGO empty: the reason is in the message alone, and the last answer stored stays.
void RegistroFiscal::Bloqueado(qint64 id, const QString &mensaje)
{
    Confirmar(id, EstadoFiscal::Bloqueado, QString(), mensaje, std::nullopt);
}

// Cambiar in a transaction of its own, for changes that touch nothing but the fiscal row.
void RegistroFiscal::Confirmar(qint64 id, EstadoFiscal e, const QString &codigo, const QString &mensaje,
                               const std::optional<QByteArray> &respuesta)
{
    TransactionGuard transaccion(FDatos.Base);
    Cambiar(id, e, codigo, mensaje, respuesta);
    transaccion.commit();
}

// Does not commit, so that Rechazado can join it to its deletions. Without `respuesta` the stored
// answer is kept, while an empty one replaces it.
void RegistroFiscal::Cambiar(qint64 id, EstadoFiscal e, const QString &codigo, const QString &mensaje,
                             const std::optional<QByteArray> &respuesta)
{
    Dataset estado(
        FDatos.Base,
        {QStringLiteral("update COMPROBANTES_ELECTRONICOS set ESTADO = :ESTADO, CODIGO = :CODIGO,"),
         QStringLiteral("MENSAJE = :MENSAJE, CAMBIO = current_timestamp") +
             (respuesta ? QStringLiteral(", RESPUESTA = :RESPUESTA") : QString()),
         QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    estado.setParam(QStringLiteral("ESTADO"), Codigo(e));
    estado.setParam(QStringLiteral("CODIGO"), Cortar(codigo, 60));
    estado.setParam(QStringLiteral("MENSAJE"), Cortar(mensaje, 1000));
    // Set under the same condition that adds the placeholder to the SQL; one without the other
    // would not match.
    if (respuesta)
        estado.setParam(QStringLiteral("RESPUESTA"), Cortar(QString::fromUtf8(*respuesta), 8000));
    estado.setParam(QStringLiteral("ID"), id);
    estado.execute();
}

// Claims the printing before it happens: whoever gets true prints, and calls SoltarImpresion if
// the claim has to be given back. False when the row is missing, not authorized or already marked.
bool RegistroFiscal::TomarParaImprimir(qint64 id)
{
    TransactionGuard transaccion(FDatos.Base);
    // Locked: two stations that authorized it at once do not both print it.
    Dataset fila(FDatos.Base, {QStringLiteral("select ESTADO, IMPRESO from COMPROBANTES_ELECTRONICOS"),
                               QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID with lock")});
    fila.setParam(QStringLiteral("ID"), id);
    fila.open();
    if (fila.eof() || fila.value(0).toInt() != Codigo(EstadoFiscal::Autorizado) || !fila.value(1).isNull())
        return false;
    // Written while the row is still locked and committed right after, so the next station to lock
    // it finds the mark.
    AnotarImpreso(id, true);
    transaccion.commit();
    return true;
}

// Clears the mark, so SinImprimir lists the voucher again and TomarParaImprimir can claim it once
// more. It does not check who made the claim, so it is for the station that holds it.
void RegistroFiscal::SoltarImpresion(qint64 id)
{
    TransactionGuard transaccion(FDatos.Base);
    AnotarImpreso(id, false);
    transaccion.commit();
}

// Opens no transaction, because TomarParaImprimir needs the mark under its own lock. The time is
// the database server's, so the stations' clocks do not matter.
void RegistroFiscal::AnotarImpreso(qint64 id, bool impreso)
{
    Dataset marca(FDatos.Base, {QStringLiteral("update COMPROBANTES_ELECTRONICOS set IMPRESO = ") +
                                    (impreso ? QStringLiteral("current_timestamp") : QStringLiteral("null")),
                                QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    marca.setParam(QStringLiteral("ID"), id);
    marca.execute();
}

// State 3 is the authorized one, the same that TomarParaImprimir demands. A voucher listed here
// may be claimed by another station a moment later, so it still has to be taken before it is
// printed.
QList<FilaFiscal> RegistroFiscal::SinImprimir()
{
    return Filas({QStringLiteral("where ESTADO = 3 and IMPRESO is null order by IDCUENTASMOVIMIENTOS")}, {});
}
