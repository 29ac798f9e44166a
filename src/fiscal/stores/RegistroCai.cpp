/*
 * Handles vouchers issued on pre-printed forms: which booklets are registered, which number comes
 * next, and the move of a voucher from the electronic series to a form. Proximo suggests a number
 * from the forms used and the booklets' ranges, and Validar decides whether a number can be used
 * on a date. Trasladar calls Validar again under the voucher's lock, because the voucher or the
 * booklets may have changed since the number was suggested. Refusals leave through Rechazar as
 * ErrorFiscal, with a text meant for the operator.
 */
#include "RegistroCai.h"

#include "Dataset.h"
#include "ErrorFiscal.h"
#include "NumeroElectronico.h"
#include "RegistroFiscal.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

namespace {

using Parametros = QList<QPair<QString, QVariant>>;

// The step named in every refusal that Rechazar throws.
const QString PasoCai = QStringLiteral("Comprobante en formulario con CAI");

// Text columns may come as strings or as UTF-8 bytes; both end up as QString.
QString Texto(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

QString Dia(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString Serie(int ptoVta, QChar letra)
{
    return QStringLiteral("punto de venta %1, letra %2").arg(ptoVta).arg(letra);
}

// Pads with zeros to four and eight digits: point of sale 7 and number 123 give "0007-00000123". A
// longer number is not cut.
QString Numero(int ptoVta, qint64 numero)
{
    return QStringLiteral("%1-%2").arg(ptoVta, 4, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0'));
}

// Runs within the caller's transaction; Trasladar relies on that to keep its insert together with
// the rest.
void Ejecutar(TmFacturacion &datos, const QStringList &sql, const Parametros &parametros)
{
    Dataset d(datos.Base, sql);
    for (const auto &[nombre, valor] : parametros)
        d.setParam(nombre, valor);
    d.execute();
}

// Marked noreturn because Validar ends in a call to it, with no value to return after that.
[[noreturn]] void Rechazar(const QString &motivo)
{
    throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoCai, motivo);
}

} // namespace

RegistroCai::RegistroCai(TmFacturacion &datos) : FDatos(datos) {}

// TALONARIOS_CAI alone is checked, and stands for COMPROBANTES_CAI as well.
bool RegistroCai::TieneTablas(TmFacturacion &datos)
{
    Dataset tabla(datos.Base, {QStringLiteral("select count(*) from RDB$RELATIONS"),
                               QStringLiteral("where RDB$RELATION_NAME = 'TALONARIOS_CAI'")});
    tabla.open();
    return tabla.value(0).toInt() > 0;
}

// Ordered by first number, which Proximo needs to find the next booklet and Validar to take the
// lowest number from the front. CAI is trimmed of the blanks a fixed-width column would add.
QList<TalonarioCai> RegistroCai::Talonarios(int ptoVta, QChar letra)
{
    Dataset d(FDatos.Base, {QStringLiteral("select DESDE, HASTA, CAI, VENCIMIENTO from TALONARIOS_CAI"),
                            QStringLiteral("where PTOVTA = :PTOVTA and LETRA = :LETRA order by DESDE")});
    d.setParam(QStringLiteral("PTOVTA"), ptoVta);
    d.setParam(QStringLiteral("LETRA"), QString(letra));
    d.open();
    QList<TalonarioCai> lista;
    for (d.first(); !d.eof(); d.next())
        lista.append({ptoVta, letra, d.value(0).toLongLong(), d.value(1).toLongLong(),
                      Texto(d.value(2)).trimmed(), d.value(3).toDate()});
    return lista;
}

// Expired and used-up booklets count too: this tells whether any is registered, not whether a form
// is left.
bool RegistroCai::HayTalonarios(int ptoVta, QChar letra)
{
    return !Talonarios(ptoVta, letra).isEmpty();
}

// With booklets 1-50 and 101-150: nothing used gives 1, last used 20 gives 21, and last used 50
// gives 51, which no booklet holds, so the second one's first number, 101, is returned. Expiry is
// not looked at here; Validar does that.
qint64 RegistroCai::Proximo(int ptoVta, QChar letra)
{
    Dataset d(FDatos.Base, {QStringLiteral("select max(NUMERO) from COMPROBANTES_CAI"),
                            QStringLiteral("where PTOVTA = :PTOVTA and LETRA = :LETRA")});
    d.setParam(QStringLiteral("PTOVTA"), ptoVta);
    d.setParam(QStringLiteral("LETRA"), QString(letra));
    d.open();
    // max() over no rows reads as 0, so an unused series starts from 1 before the booklets are
    // considered.
    const qint64 siguiente = (d.eof() ? 0 : d.value(0).toLongLong()) + 1;
    for (const TalonarioCai &t : Talonarios(ptoVta, letra))
        if (t.hasta >= siguiente)
            return std::max(siguiente, t.desde);
    // Past the last booklet, or with none registered, the plain next number is returned and
    // Validar refuses it with the reason.
    return siguiente;
}

// Looks for the booklet that holds the number, both ends included, and checks the expiry of that
// one alone. When no booklet holds it, the rest of the method only picks the message that fits.
TalonarioCai RegistroCai::Validar(int ptoVta, QChar letra, qint64 numero, const QDate &fecha)
{
    const QList<TalonarioCai> talonarios = Talonarios(ptoVta, letra);
    if (talonarios.isEmpty())
        Rechazar(QStringLiteral("no hay talonarios CAI registrados para el %1 (TALONARIOS_CAI): el "
                                "administrador los registra como indica el README")
                     .arg(Serie(ptoVta, letra)));
    // The list is known not to be empty here, and its order by DESDE makes the first entry the
    // lowest.
    const qint64 primero = talonarios.constFirst().desde;
    // Gathered over the loop, because the booklet that starts last need not be the one that ends
    // last.
    qint64 ultimo = 0;
    for (const TalonarioCai &t : talonarios) {
        ultimo = std::max(ultimo, t.hasta);
        if (numero < t.desde || numero > t.hasta)
            continue;
        // The expiry day itself is still accepted: a CAI that expires on the 10th serves a voucher
        // dated the 10th, not one dated the 11th.
        if (t.vencimiento < fecha)
            Rechazar(QStringLiteral("el CAI %1 del talonario %2 a %3 vencio el %4: sus formularios ya no "
                                    "pueden usarse")
                         .arg(t.cai, Numero(ptoVta, t.desde), Numero(ptoVta, t.hasta), Dia(t.vencimiento)));
        return t;
    }
    if (numero < primero)
        Rechazar(QStringLiteral("el numero %1 es anterior al primero de los talonarios CAI del %2 (%3)")
                     .arg(Numero(ptoVta, numero), Serie(ptoVta, letra), Numero(ptoVta, primero)));
    if (numero > ultimo)
        Rechazar(QStringLiteral("el numero %1 pasa el ultimo de los talonarios CAI del %2 (%3): registre un "
                                "talonario nuevo")
                     .arg(Numero(ptoVta, numero), Serie(ptoVta, letra), Numero(ptoVta, ultimo)));
    // What is left is a gap: with booklets 1-50 and 101-150, number 75 is neither before the first
    // nor past the last.
    Rechazar(QStringLiteral("el numero %1 no esta en ningun talonario CAI registrado del %2")
                 .arg(Numero(ptoVta, numero), Serie(ptoVta, letra)));
}

// Locks the voucher, checks the form, takes the voucher out of the electronic series and records
// it on the form, with one commit at the end. A refusal throws before anything is written.
bool RegistroCai::Trasladar(qint64 id, int ptoVta, QChar letra, qint64 numero, const QDate &fecha,
                            const QDateTime &emitido)
{
    TransactionGuard transaccion(FDatos.Base);
    // False covers both a voucher that has no electronic row and one whose state has moved on.
    if (!RegistroFiscal::BloquearListo(FDatos, id))
        return false;
    // The booklet returned supplies the CAI and expiry for the insert, so the record keeps them as
    // they were at this moment.
    const TalonarioCai talonario = Validar(ptoVta, letra, numero, fecha);
    Dataset usado(FDatos.Base,
                  {QStringLiteral("select count(*) from COMPROBANTES_CAI"),
                   QStringLiteral("where PTOVTA = :PTOVTA and LETRA = :LETRA and NUMERO = :NUMERO")});
    usado.setParam(QStringLiteral("PTOVTA"), ptoVta);
    usado.setParam(QStringLiteral("LETRA"), QString(letra));
    usado.setParam(QStringLiteral("NUMERO"), numero);
    usado.open();
    if (usado.value(0).toInt() > 0)
        Rechazar(QStringLiteral("el formulario %1 ya fue usado").arg(Numero(ptoVta, numero)));
    usado.close();
    // Deletes the electronic row and gives the movement the form's number; it has to share the
    // transaction with the insert below, or the voucher could be left without either record.
    RegistroFiscal::SacarDeSerie(FDatos, id, NumeroElectronico::Almacenado(ptoVta, numero));
    const Parametros clave{{QStringLiteral("ID"), id}};
    Ejecutar(
        FDatos,
        {QStringLiteral("insert into COMPROBANTES_CAI (IDCUENTASMOVIMIENTOS, PTOVTA, LETRA, NUMERO, CAI, "
                        "VENCIMIENTO, EMITIDO)"),
         QStringLiteral("values (:ID, :PTOVTA, :LETRA, :NUMERO, :CAI, :VENCIMIENTO, :EMITIDO)")},
        clave + Parametros{{QStringLiteral("PTOVTA"), ptoVta},
                           {QStringLiteral("LETRA"), QString(letra)},
                           {QStringLiteral("NUMERO"), numero},
                           {QStringLiteral("CAI"), talonario.cai},
                           {QStringLiteral("VENCIMIENTO"), talonario.vencimiento},
                           {QStringLiteral("EMITIDO"), emitido}});
    transaccion.commit();
    return true;
}

// Returns the CAI and expiry stored with the voucher, not the booklet's present ones; nullopt when
// it did not go on a form.
std::optional<ComprobanteCai> RegistroCai::Leer(qint64 id)
{
    Dataset d(FDatos.Base,
              {QStringLiteral("select PTOVTA, LETRA, NUMERO, CAI, VENCIMIENTO from COMPROBANTES_CAI"),
               QStringLiteral("where IDCUENTASMOVIMIENTOS = :ID")});
    d.setParam(QStringLiteral("ID"), id);
    d.open();
    if (d.eof())
        return std::nullopt;
    // front() needs at least one character, so an empty letter becomes a null QChar.
    const QString letra = Texto(d.value(1));
    return ComprobanteCai{id,
                          d.value(0).toInt(),
                          letra.isEmpty() ? QChar() : letra.front(),
                          d.value(2).toLongLong(),
                          Texto(d.value(3)).trimmed(),
                          d.value(4).toDate()};
}
