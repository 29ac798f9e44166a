/*
 * Keeps one Firebird attachment, opened through Qt's driver but also used directly through its
 * native handle. Statements prepared on that handle are cached by their text and run either in the
 * write transaction between begin() and commit() or rollback(), or in a long-lived read
 * transaction started on first need. When a failure shows that the attachment is gone, error() or
 * commit() sets m_lost, and the next begin() attaches again through ensureAttached(). Statements
 * and transactions belong to the attachment, so they are released before it is closed or replaced.
 */
#include "Connection.h"

#include "DbError.h"
#include "NativeStatement.h"
#include "WaitBound.h"

#include <ibase.h>
#include <QAtomicInt>
#include <QSqlDriver>
#include <QVariant>

namespace {
// Gives each connection a different number, which its name in Qt's global registry needs;
// uniqueness is all that matters, so relaxed ordering is enough.
QAtomicInt connectionCounter;
}

Connection::Connection()
    : m_name(QStringLiteral("facturacion-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

Connection::~Connection()
{
    // The order matters: the wait bound's callback holds a copy of the database handle, and
    // transactions and statements need the attachment, so all of them go before it is closed.
    m_waitBound.reset();
    rollback();
    endReads();
    {
        // The inner block destroys this copy before removeDatabase(), which warns and leaves
        // queries unusable while a QSqlDatabase for the name is still in use.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void Connection::open(const QString &databaseName, const QString &user, const QString &password)
{
    // Ends whatever the previous attachment had open. The parameters are then remembered so that
    // ensureAttached() can connect again without the caller.
    close();
    m_databaseName = databaseName;
    m_user = user;
    m_password = password;
    m_lost = false;
    QSqlDatabase db = database();
    db.setDatabaseName(databaseName);
    db.setUserName(user);
    db.setPassword(password);
    m_monitor.record(SqlMonitor::Event::Connect, databaseName);
    if (!db.open()) {
        const DbError error = DbError::from(db.lastError());
        m_monitor.record(SqlMonitor::Event::Error, error.message());
        throw error;
    }
    takeNativeHandle();
}

void Connection::takeNativeHandle()
{
    const QVariant handle = database().driver()->handle();
    // A driver whose handle has another type leaves 0 here; statement() then returns null and
    // bounded() runs its statement without a limit.
    m_nativeDatabase =
        handle.metaType() == QMetaType::fromType<isc_db_handle>() ? handle.value<isc_db_handle>() : 0;
}

isc_tr_handle *Connection::readTransaction()
{
    // One transaction serves all reads made outside begin() and commit(), and stays open until
    // endReads().
    if (m_readTransaction)
        return &m_readTransaction;
    // Read committed with record versions sees the latest committed data, even in a transaction
    // left open all day, and reads the committed version of a row that someone else is changing;
    // nowait keeps it from waiting on locks.
    static const char parameters[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("start reads"));
    if (isc_start_transaction(status, &m_readTransaction, 1, &m_nativeDatabase,
                              static_cast<unsigned short>(sizeof parameters), parameters) != 0) {
        m_readTransaction = 0;
        throw error(NativeStatement::errorFrom(status, QStringLiteral("Cannot start a transaction")));
    }
    return &m_readTransaction;
}

// Returns a prepared statement owned by the cache, or null when the caller has to use Qt's driver.
// The pointer is good until the cache is cleared, by endReads() or by a new text arriving when the
// cache is full, so it should not be kept for later.
NativeStatement *Connection::statement(const QString &sql)
{
    if (!m_nativeDatabase)
        return nullptr;
    if (!m_inTransaction) {
        // Outside a store's transaction only plain queries go to the client directly;
        // the driver runs the rest in a transaction of its own.
        if (m_driverReads.contains(sql))
            return nullptr;
        const QString start = sql.trimmed().left(6);
        // The test looks at the first six characters: "  SELECT * FROM X" passes, while "update
        // ..." or a query starting with a "with" clause goes to the driver. "with lock" is turned
        // away as well, because it locks rows and the shared transaction is read-only. The refusal
        // is remembered, so the same text is not examined again.
        if (start.compare(QLatin1String("select"), Qt::CaseInsensitive) != 0 ||
            sql.contains(QLatin1String("with lock"), Qt::CaseInsensitive)) {
            m_driverReads.insert(sql);
            return nullptr;
        }
    }
    NativeStatement *statement = nullptr;
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        statement = found->second.get();
    } else {
        isc_tr_handle *transaction = currentTransaction();
        m_monitor.record(SqlMonitor::Event::Prepare, sql);
        std::unique_ptr<NativeStatement> prepared;
        try {
            // Prepared before the cache is touched, so a text that fails to prepare leaves the
            // cached statements as they were.
            prepared = std::make_unique<NativeStatement>(&m_nativeDatabase, transaction, sql);
        } catch (const DbError &failure) {
            throw error(failure);
        }
        // Statements built at run time (filters) would pile up: a full cache starts again.
        if (m_statements.size() >= 64)
            m_statements.clear();
        statement = m_statements.emplace(sql, std::move(prepared)).first->second.get();
    }
    if (statement->supported())
        return statement;
    // Inside a transaction there is no falling back to the driver: it would run the statement in a
    // transaction of its own, apart from the changes made so far. Outside one, the text is noted
    // and left to the driver from then on.
    if (m_inTransaction)
        throw DbError(QStringLiteral("%1: tipo de columna no admitido dentro de una transaccion")
                          .arg(sql.section(QLatin1Char('\n'), 0, 0)));
    m_driverReads.insert(sql);
    return nullptr;
}

void Connection::endReads() noexcept
{
    // Statements go first, while the transaction they were prepared in and the attachment still
    // exist.
    m_statements.clear();
    if (m_readTransaction) {
        ISC_STATUS_ARRAY status{};
        // If the commit fails the transaction is rolled back instead, and the handle is zeroed in
        // either case so that readTransaction() starts a new one.
        if (isc_commit_transaction(status, &m_readTransaction) != 0)
            isc_rollback_transaction(status, &m_readTransaction);
        m_readTransaction = 0;
    }
}

void Connection::close()
{
    rollback();
    endReads();
    m_nativeDatabase = 0;
    QSqlDatabase db = database();
    if (db.isOpen())
        db.close();
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

DbError Connection::error(const QSqlError &error, const QString &context)
{
    return this->error(DbError::from(error, context));
}

DbError Connection::error(DbError failure)
{
    // SQLCODE -902 on an attached connection: the attachment is gone (network error,
    // server shut down).
    if (failure.nativeCode() == -902 && !m_databaseName.isEmpty()) {
        m_lost = true;
        // Makes a later commit() or rollback() do nothing. The handle in m_writeTransaction is
        // kept on purpose: ensureAttached() still has to release it.
        m_inTransaction = false;
        failure = DbError(QStringLiteral("Se perdio la conexion con el servidor de la base de datos; la "
                                         "operacion no se grabo. Intente de nuevo.\n") +
                              failure.message(),
                          failure.nativeCode());
    }
    m_monitor.record(SqlMonitor::Event::Error, failure.message());
    return failure;
}

void Connection::ensureAttached()
{
    if (!m_lost)
        return;
    endReads();
    if (m_writeTransaction) {
        // The dead attachment's transaction: the client lets go of its handle.
        ISC_STATUS_ARRAY status{};
        isc_rollback_transaction(status, &m_writeTransaction);
        m_writeTransaction = 0;
    }
    m_nativeDatabase = 0;
    {
        QSqlDatabase db = database();
        db.close();
    }
    // A new driver: the one that lost its server keeps handles of the dead
    // attachment (a transaction among them) and its last error.
    QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    db.setDatabaseName(m_databaseName);
    db.setUserName(m_user);
    db.setPassword(m_password);
    m_monitor.record(SqlMonitor::Event::Connect, m_databaseName);
    // When this fails m_lost stays true, so the next begin() tries to attach again.
    if (!db.open()) {
        const DbError failure = DbError::from(db.lastError());
        m_monitor.record(SqlMonitor::Event::Error, failure.message());
        throw DbError(QStringLiteral("Se perdio la conexion con el servidor de la base de datos y no se pudo "
                                     "volver a conectar; la operacion no se grabo. Intente de nuevo.\n") +
                          failure.message(),
                      failure.nativeCode());
    }
    takeNativeHandle();
    m_lost = false;
}

bool Connection::bounded(const std::function<bool()> &statement)
{
    if (m_waitLimit.count() <= 0)
        return statement();
    if (!m_nativeDatabase)
        return statement();
    // The callback works on its own copy of the handle and touches no member of the connection.
    isc_db_handle handle = m_nativeDatabase;
    if (!m_waitBound)
        m_waitBound = std::make_unique<WaitBound>();
    const WaitBound::Armed armed(*m_waitBound, m_waitLimit, [handle]() mutable {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &handle, fb_cancel_raise);
    });
    const bool result = statement();
    // Firing and failing are separate questions: a statement that succeeded just as the limit
    // passed keeps its result, and one that failed before the limit returns false for the caller
    // to report.
    if (armed.fired()) {
        // A cancel that came as the statement ended would stay pending and cancel the
        // next one: disabling and enabling cancellation clears it.
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &handle, fb_cancel_disable);
        fb_cancel_operation(status, &handle, fb_cancel_enable);
    }
    if (armed.fired() && !result) {
        // Whole seconds, at least one: 5000 ms reads as 5, and 500 ms, which truncates to 0, reads
        // as 1.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_waitLimit).count();
        const DbError error = DbError::waitExpired(
            QStringLiteral("La base de datos no respondio en %1 segundos: otra estacion esta usando "
                           "estos datos; intente de nuevo")
                .arg(std::max<qint64>(1, seconds)));
        m_monitor.record(SqlMonitor::Event::Error, error.message());
        throw error;
    }
    return result;
}

void Connection::begin()
{
    // A begin() inside an open transaction joins it; there is no nesting count, so the first
    // commit() ends it for everyone.
    if (m_inTransaction)
        return;
    ensureAttached();
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("start"));
    if (startTransaction())
        return;
    // Gone while idle (the server restarted): attached anew, the transaction starts once more.
    ensureAttached();
    if (!startTransaction())
        throw DbError(
            QStringLiteral("Se perdio la conexion con el servidor de la base de datos; la operacion "
                           "no se grabo. Intente de nuevo."),
            -902);
}

bool Connection::startTransaction()
{
    // Snapshot isolation, waiting on rows other transactions hold (the wait itself is
    // bounded per statement), as the stores were written for.
    static const char parameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
    ISC_STATUS_ARRAY status{};
    m_writeTransaction = 0;
    if (isc_start_transaction(status, &m_writeTransaction, 1, &m_nativeDatabase,
                              static_cast<unsigned short>(sizeof parameters), parameters) == 0) {
        m_inTransaction = true;
        return true;
    }
    m_writeTransaction = 0;
    // error() sets m_lost when the attachment is gone. That case returns false so that begin() can
    // attach and retry once; any other failure is thrown.
    const DbError failure =
        error(NativeStatement::errorFrom(status, QStringLiteral("Cannot start a transaction")));
    if (!m_lost)
        throw failure;
    return false;
}

isc_tr_handle *Connection::currentTransaction()
{
    return m_inTransaction ? &m_writeTransaction : readTransaction();
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("commit"));
    ISC_STATUS_ARRAY status{};
    if (isc_commit_transaction(status, &m_writeTransaction) != 0) {
        const DbError error =
            NativeStatement::errorFrom(status, QStringLiteral("Cannot commit the transaction"));
        // Cleared before anything is thrown, so a rollback() during unwinding does not act on this
        // transaction again.
        m_inTransaction = false;
        // Does not go through error(), whose message states that the operation was not stored;
        // after a failed commit that is not known.
        if (error.nativeCode() == -902 && !m_databaseName.isEmpty()) {
            // The commit may have reached the server before the connection went:
            // saying "not stored" could make the operator store it twice.
            m_lost = true;
            const DbError lost(
                QStringLiteral("Se perdio la conexion con el servidor de la base de datos mientras "
                               "se confirmaba la operacion: puede haberse grabado. Verifique "
                               "antes de repetirla.\n") +
                    error.message(),
                error.nativeCode());
            m_monitor.record(SqlMonitor::Event::Error, lost.message());
            throw lost;
        }
        // Nothing of it stays: the transaction ends in the server too.
        ISC_STATUS_ARRAY ignored{};
        // A successful rollback zeroes the handle by itself; after a failed one it has to be
        // dropped here.
        if (isc_rollback_transaction(ignored, &m_writeTransaction) != 0)
            m_writeTransaction = 0;
        m_monitor.record(SqlMonitor::Event::Error, error.message());
        throw error;
    }
    m_writeTransaction = 0;
    m_inTransaction = false;
}

void Connection::rollback() noexcept
{
    if (!m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("rollback"));
    ISC_STATUS_ARRAY status{};
    if (m_writeTransaction && isc_rollback_transaction(status, &m_writeTransaction) != 0)
        m_writeTransaction = 0;
    m_inTransaction = false;
}
