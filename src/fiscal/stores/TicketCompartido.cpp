/*
 * Supplies a login ticket for an ARCA service, trying the program's memory first, then the
 * database row, and logging in when neither holds a usable one. Obtener serves from memory and
 * otherwise calls Releer; Renovar goes straight to Releer with the refused token. Releer forgets
 * the remembered ticket, has Buscar find another and remembers that. Buscar reads the row unlocked
 * through FDatos.Base, then locked through FBloqueo, and logs in while it holds the lock. The row
 * has to exist before it can be locked, so a missing one is created before the locking loop
 * starts.
 */
#include "TicketCompartido.h"

#include "ClienteWsaa.h"
#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"
#include "ErrorFiscal.h"
#include "PasoFiscal.h"
#include "RegistroFiscal.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Part of the row's key and of the memory's key: tickets already stored are found by these
// numbers, so changing them would leave those rows unmatched.
int CodigoAmbiente(Ambiente a)
{
    return a == Ambiente::Produccion ? 2 : 1;
}

// The tickets this program read or stored, by TicketCompartido::Clave.
struct Memoria
{
    QMutex mutex;
    QHash<QString, TicketAcceso> tickets;
};

// One Memoria for the whole program, built on the first call, so separate TicketCompartido objects
// share their tickets. Hold its mutex around each use of `tickets`.
Memoria &Recordados()
{
    static Memoria memoria;
    return memoria;
}

} // namespace

TicketCompartido::TicketCompartido(TmFacturacion &datos, Connection &bloqueo, ConfiguracionArca configuracion)
    : FDatos(datos), FBloqueo(bloqueo), FConfiguracion(std::move(configuracion))
{}

std::optional<TicketAcceso> TicketCompartido::Leer(Connection &conexion, const QString &servicio,
                                                   bool bloquear)
{
    QStringList sql = {QStringLiteral("select TOKEN, SIGN, GENERACION, VENCIMIENTO from ELECTRONICA_TICKETS"),
                       QStringLiteral("where SERVICIO = :SERVICIO and AMBIENTE = :AMBIENTE")};
    // The lock lasts until the transaction ends, so a locked read belongs inside the
    // TransactionGuard that Buscar opens.
    if (bloquear)
        sql << QStringLiteral("with lock");
    Dataset fila(conexion, sql);
    fila.setParam(QStringLiteral("SERVICIO"), servicio);
    fila.setParam(QStringLiteral("AMBIENTE"), CodigoAmbiente(FConfiguracion.ambiente));
    fila.open();
    // Empty means no row at all. A row without a usable ticket still comes back as a TicketAcceso,
    // and the caller has to test it.
    if (fila.eof())
        return std::nullopt;
    TicketAcceso t;
    t.token = fila.value(0).toString();
    t.sign = fila.value(1).toString();
    t.generacion = fila.value(2).toDateTime();
    t.vencimiento = fila.value(3).toDateTime();
    return t;
}

void TicketCompartido::CrearFila(const QString &servicio)
{
    // If another station creates the row first, the statement matches it and rewrites just its two
    // key columns, so a ticket already stored there survives.
    RegistroFiscal::Asegurar(
        FDatos,
        {QStringLiteral("update or insert into ELECTRONICA_TICKETS (SERVICIO, AMBIENTE)"),
         QStringLiteral("values (:SERVICIO, :AMBIENTE) matching (SERVICIO, AMBIENTE)")},
        {{QStringLiteral("SERVICIO"), servicio},
         {QStringLiteral("AMBIENTE"), CodigoAmbiente(FConfiguracion.ambiente)}});
}

void TicketCompartido::Guardar(const QString &servicio, const TicketAcceso &t)
{
    // An update alone: it relies on the row Buscar has locked, and other stations see the ticket
    // once Buscar commits.
    Dataset fila(FBloqueo, {QStringLiteral("update ELECTRONICA_TICKETS set TOKEN = :TOKEN, SIGN = :SIGN,"),
                            QStringLiteral("GENERACION = :GENERACION, VENCIMIENTO = :VENCIMIENTO"),
                            QStringLiteral("where SERVICIO = :SERVICIO and AMBIENTE = :AMBIENTE")});
    fila.setParam(QStringLiteral("TOKEN"), t.token);
    fila.setParam(QStringLiteral("SIGN"), t.sign);
    fila.setParam(QStringLiteral("GENERACION"), t.generacion);
    fila.setParam(QStringLiteral("VENCIMIENTO"), t.vencimiento);
    fila.setParam(QStringLiteral("SERVICIO"), servicio);
    fila.setParam(QStringLiteral("AMBIENTE"), CodigoAmbiente(FConfiguracion.ambiente));
    fila.execute();
}

QString TicketCompartido::Clave(const QString &servicio) const
{
    // For a database named ventas, service wsfe and Produccion the key is "ventas|wsfe|2".
    return QStringLiteral("%1|%2|%3")
        .arg(FDatos.Base.databaseName(), servicio)
        .arg(CodigoAmbiente(FConfiguracion.ambiente));
}

TicketAcceso TicketCompartido::Obtener(const QString &servicio)
{
    {
        Memoria &memoria = Recordados();
        // The inner block frees the mutex before Releer, which locks the same non-recursive mutex
        // and would otherwise deadlock.
        const QMutexLocker lock(&memoria.mutex);
        const auto t = memoria.tickets.constFind(Clave(servicio));
        if (t != memoria.tickets.cend() && t->vigente(QDateTime::currentDateTime(), MargenSegundos))
            return *t;
    }
    return Releer(servicio, QString());
}

TicketAcceso TicketCompartido::Renovar(const TicketAcceso &rechazado, const QString &servicio)
{
    return Releer(servicio, rechazado.token);
}

TicketAcceso TicketCompartido::Releer(const QString &servicio, const QString &rechazado)
{
    Memoria &memoria = Recordados();
    {
        // Forgotten before the search, so a failed Buscar leaves no stale ticket behind. The mutex
        // is not held during Buscar, which can wait on the database and on ARCA.
        const QMutexLocker lock(&memoria.mutex);
        memoria.tickets.remove(Clave(servicio));
    }
    const TicketAcceso ticket = Buscar(servicio, rechazado);
    const QMutexLocker lock(&memoria.mutex);
    memoria.tickets.insert(Clave(servicio), ticket);
    return ticket;
}

TicketAcceso TicketCompartido::Buscar(const QString &servicio, const QString &rechazado)
{
    // With "A" refused, a stored "A" fails here even with hours left, while a stored "B" passes;
    // an empty `rechazado` skips that comparison.
    const auto vigente = [&](const std::optional<TicketAcceso> &t) {
        return t && t->vigente(QDateTime::currentDateTime(), MargenSegundos) &&
               (rechazado.isEmpty() || t->token != rechazado);
    };
    if (const std::optional<TicketAcceso> guardado = Leer(FDatos.Base, servicio, false); vigente(guardado))
        return *guardado;
    else if (!guardado)
        CrearFila(servicio);

    // A station that stored a ticket after this transaction began makes the lock fail
    // with a conflict: a new transaction then sees its ticket.
    for (int vez = 1;; ++vez) {
        TransactionGuard transaccion(FBloqueo);
        std::optional<TicketAcceso> bloqueado;
        try {
            bloqueado = Leer(FBloqueo, servicio, true);
        } catch (const DbError &error) {
            // Conflicts on the first and second attempts start over; one on the third goes on to
            // the checks below and leaves as an exception.
            if (error.isConflict() && vez < 3)
                continue;
            if (error.isTimeout())
                throw ErrorFiscal(
                    ErrorFiscal::Tipo::SinConexion, PasoFiscal::Ingreso,
                    QStringLiteral("otra estacion esta ingresando a ARCA y no termino; intente de "
                                   "nuevo en unos segundos"));
            throw;
        }
        // Another station may have stored its ticket while this one waited for the row; logging in
        // without this second look would be refused.
        if (vigente(bloqueado))
            return *bloqueado;
        TicketAcceso nuevo;
        try {
            nuevo = ClienteWsaa(FConfiguracion).Ingresar(servicio);
        } catch (const ErrorFiscal &error) {
            if (error.tipo() != ErrorFiscal::Tipo::YaAutenticado)
                throw;
            // Nothing was written: the commit just releases the row before the table is read again
            // through the other connection.
            transaccion.commit();
            // Another station's ticket, stored since this look began, serves as well.
            if (const std::optional<TicketAcceso> otro = Leer(FDatos.Base, servicio, false); vigente(otro))
                return *otro;
            // Type, step, code and service text stay as they were and just the reason grows, so a
            // caller testing for YaAutenticado still recognises it.
            throw ErrorFiscal(error.tipo(), error.paso(),
                              error.motivo() +
                                  QStringLiteral("; la base de datos no tiene ese ticket (se obtuvo fuera de "
                                                 "este sistema, o se perdio antes de guardarse): se podra "
                                                 "ingresar de nuevo cuando venza, en hasta 12 horas"),
                              error.codigo(), error.textoServicio());
        }
        // Stored and committed before the lock goes, so the next station in line finds this ticket
        // instead of logging in itself.
        Guardar(servicio, nuevo);
        transaccion.commit();
        return nuevo;
    }
}
