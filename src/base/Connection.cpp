#include "Connection.h"

#include "DbError.h"
#include "NativeStatement.h"
#include "WaitBound.h"

#include <ibase.h>
#include <QAtomicInt>
#include <QSqlDriver>
#include <QVariant>

static_assert(std::is_same_v<ClientHandle, isc_db_handle> && std::is_same_v<ClientHandle, isc_tr_handle>,
              "Connection.h spells the client's handles as <ibase.h> does");

namespace {
QAtomicInt connectionCounter;
}

Connection::Connection()
    : m_name(QStringLiteral("facturacion-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
}

Connection::~Connection()
{
    m_waitBound.reset();
    rollback();
    endReads();
    {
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
        throw DbError(attachFailure(error), error.nativeCode());
    }
    takeNativeHandle();
}

QString Connection::attachFailure(const DbError &failure)
{
    const QString &text = failure.message();
    const auto says = [&text](const char *words) {
        return text.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    QString reason;
    if (says("connection rejected by remote interface"))
        reason = QStringLiteral("El servidor de la base de datos no responde.");
    else if (says("Unable to complete network request") || says("Failed to establish a connection"))
        reason = QStringLiteral("No se pudo llegar al servidor de la base de datos (apagado, o la red "
                                "no lo alcanza).");
    else if (says("user name and password are not defined"))
        reason = QStringLiteral("El usuario o la clave de la base de datos no son validos.");
    else if (says("No such file or directory"))
        reason = QStringLiteral("No se encontro el archivo de la base de datos.");
    else if (says("Permission denied") || says("operating system directive"))
        reason =
            QStringLiteral("No hay permiso para abrir la base de datos o su carpeta de bloqueo: el usuario "
                           "debe pertenecer al grupo facturacion (usermod -a -G facturacion USUARIO) y "
                           "volver a iniciar la sesion.");
    else if (failure.isDiskFull())
        reason = QStringLiteral("No queda espacio en el disco de la base de datos.");
    else
        reason = QStringLiteral("La base de datos no acepto la conexion.");
    return text.isEmpty() ? reason : reason + QLatin1Char('\n') + text;
}

void Connection::takeNativeHandle()
{
    const QVariant handle = database().driver()->handle();
    m_nativeDatabase =
        handle.metaType() == QMetaType::fromType<isc_db_handle>() ? handle.value<isc_db_handle>() : 0;
}

ClientHandle *Connection::readTransaction()
{
    if (m_readTransaction)
        return &m_readTransaction;
    static const char parameters[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_nowait};
    ISC_STATUS_ARRAY status{};
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("start reads"));
    if (!guarded([&] {
            return isc_start_transaction(status, &m_readTransaction, 1, &m_nativeDatabase,
                                         static_cast<unsigned short>(sizeof parameters), parameters) == 0;
        })) {
        m_readTransaction = 0;
        throw error(NativeStatement::errorFrom(status, QStringLiteral("No se pudo iniciar la transaccion")));
    }
    return &m_readTransaction;
}

ClientPath Connection::path(const QString &sql, std::optional<ClientPath> declared, bool change) const
{
    if (m_inTransaction)
        return ClientPath::Direct;
    if (change || m_driverReads.contains(sql))
        return ClientPath::Driver;
    if (declared)
        return *declared;
    const bool select = sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    return select && !sql.contains(QLatin1String("with lock"), Qt::CaseInsensitive) ? ClientPath::Direct
                                                                                    : ClientPath::Driver;
}

NativeStatement *Connection::statement(const QString &sql, bool builtAtRunTime)
{
    if (!m_nativeDatabase)
        return nullptr;
    NativeStatement *statement = nullptr;
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        CachedStatement &cached = found->second;
        cached.lastUse = ++m_statementUses;
        // Asked for by a standing list too: it stays.
        cached.builtAtRunTime = cached.builtAtRunTime && builtAtRunTime;
        statement = cached.statement.get();
    } else {
        isc_tr_handle *transaction = currentTransaction();
        m_monitor.record(SqlMonitor::Event::Prepare, sql);
        std::unique_ptr<NativeStatement> prepared;
        DbError failure{QString()};
        if (!guarded([&] {
                try {
                    prepared = std::make_unique<NativeStatement>(&m_nativeDatabase, transaction, sql);
                    return true;
                } catch (const DbError &refused) {
                    failure = refused;
                    return false;
                }
            }))
            throw error(failure);
        // Statements built at run time could pile up; the standing ones are few and
        // used again and again, so only the former make room.
        if (builtAtRunTime) {
            auto oldest = m_statements.end();
            std::size_t held = 0;
            for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
                if (!it->second.builtAtRunTime)
                    continue;
                ++held;
                if (oldest == m_statements.end() || it->second.lastUse < oldest->second.lastUse)
                    oldest = it;
            }
            if (held >= RunTimeStatements)
                m_statements.erase(oldest);
        }
        statement = prepared.get();
        m_statements.emplace(sql, CachedStatement{std::move(prepared), builtAtRunTime, ++m_statementUses});
    }
    if (statement->supported())
        return statement;
    if (m_inTransaction)
        throw DbError(QStringLiteral("%1: tipo de columna no admitido dentro de una transaccion")
                          .arg(sql.section(QLatin1Char('\n'), 0, 0)));
    m_driverReads.insert(sql);
    return nullptr;
}

void Connection::endReads() noexcept
{
    m_statements.clear();
    if (m_readTransaction) {
        ISC_STATUS_ARRAY status{};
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
    if (failure.isConnectionLost() || failure.isTimeout()) {
        // Said already.
    } else if (failure.isDiskFull()) {
        // SQLCODE -902 too, but the attachment stands: the disk needs room.
        failure = DbError(QStringLiteral("No queda espacio en el disco de la base de datos; la operacion "
                                         "no se grabo. Libere espacio en el servidor e intente de nuevo.\n") +
                              failure.message(),
                          failure.nativeCode(), failure.errorCode());
    } else if (failure.errorCode() == isc_io_error ||
               (failure.nativeCode() == -902 && failure.message().startsWith(QLatin1String("I/O error")))) {
        failure = DbError(QStringLiteral("La base de datos no pudo leer o escribir su archivo; la operacion "
                                         "no se grabo.\n") +
                              failure.message(),
                          failure.nativeCode(), failure.errorCode());
    } else if (failure.nativeCode() == -902 && !m_databaseName.isEmpty()) {
        // SQLCODE -902 on an attached connection otherwise: the attachment is gone
        // (network error, server shut down).
        m_lost = true;
        m_inTransaction = false;
        failure =
            DbError::connectionLost(QStringLiteral("Se perdio la conexion con el servidor de la base de "
                                                   "datos; la operacion no se grabo. Intente de nuevo.\n") +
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
    if (m_silentSince && std::chrono::steady_clock::now() - *m_silentSince < QuietAfterSilence)
        throw DbError::connectionLost(
            QStringLiteral(
                "Se perdio la conexion con el servidor de la base de datos; la operacion no se grabo. "
                "Intente de nuevo.\nEl servidor no respondio hace un momento."),
            -902, true);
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
    if (!db.open()) {
        const DbError failure = DbError::from(db.lastError());
        m_monitor.record(SqlMonitor::Event::Error, failure.message());
        throw DbError::connectionLost(
            QStringLiteral("Se perdio la conexion con el servidor de la base de datos y no se pudo "
                           "volver a conectar; la operacion no se grabo. Intente de nuevo.\n") +
                attachFailure(failure),
            failure.nativeCode());
    }
    takeNativeHandle();
    m_lost = false;
    m_silentSince.reset();
}

WaitBound &Connection::waitBound()
{
    if (!m_waitBound)
        m_waitBound = std::make_unique<WaitBound>();
    return *m_waitBound;
}

bool Connection::bounded(const std::function<bool()> &statement)
{
    if (m_waitLimit.count() <= 0)
        return statement();
    if (!m_nativeDatabase)
        return statement();
    isc_db_handle handle = m_nativeDatabase;
    const WaitBound::Armed armed(
        waitBound(), m_waitLimit,
        [handle]() mutable {
            ISC_STATUS_ARRAY status{};
            fb_cancel_operation(status, &handle, fb_cancel_raise);
        },
        Grace,
        [handle]() mutable {
            ISC_STATUS_ARRAY status{};
            fb_cancel_operation(status, &handle, fb_cancel_abort);
        });
    const bool result = statement();
    if (armed.abandoned())
        throw abandoned(QStringLiteral("nada se grabo"));
    if (armed.fired()) {
        // A cancel that came as the statement ended would stay pending and cancel the
        // next one: disabling and enabling cancellation clears it.
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &handle, fb_cancel_disable);
        fb_cancel_operation(status, &handle, fb_cancel_enable);
    }
    if (armed.fired() && !result) {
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

bool Connection::guarded(const std::function<bool()> &call)
{
    if (m_waitLimit.count() <= 0 || !m_nativeDatabase)
        return call();
    isc_db_handle handle = m_nativeDatabase;
    const WaitBound::Armed armed(waitBound(), m_waitLimit, {}, Grace, [handle]() mutable {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &handle, fb_cancel_abort);
    });
    const bool result = call();
    if (armed.abandoned())
        throw abandoned(QStringLiteral("nada se grabo"));
    return result;
}

DbError Connection::abandoned(const QString &what)
{
    // The client closed its side of the attachment: what the server did with the
    // last request is unknown to it, and the handles are dead.
    m_lost = true;
    m_inTransaction = false;
    m_silentSince = std::chrono::steady_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_waitLimit).count();
    const DbError error = DbError::connectionLost(
        QStringLiteral("El servidor de la base de datos no respondio en %1 segundos: se dejo la conexion y "
                       "%2. Intente de nuevo.")
            .arg(std::max<qint64>(1, seconds))
            .arg(what),
        -902, true);
    m_monitor.record(SqlMonitor::Event::Error, error.message());
    return error;
}

void Connection::begin()
{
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
    if (guarded([&] {
            return isc_start_transaction(status, &m_writeTransaction, 1, &m_nativeDatabase,
                                         static_cast<unsigned short>(sizeof parameters), parameters) == 0;
        })) {
        m_inTransaction = true;
        return true;
    }
    m_writeTransaction = 0;
    const DbError failure =
        error(NativeStatement::errorFrom(status, QStringLiteral("No se pudo iniciar la transaccion")));
    if (!m_lost)
        throw failure;
    return false;
}

ClientHandle *Connection::currentTransaction()
{
    return m_inTransaction ? &m_writeTransaction : readTransaction();
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("commit"));
    ISC_STATUS_ARRAY status{};
    bool committed = false;
    try {
        committed = guarded([&] { return isc_commit_transaction(status, &m_writeTransaction) == 0; });
    } catch (const DbError &) {
        // No answer: the commit may have reached the server before it stopped answering.
        m_writeTransaction = 0;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_waitLimit).count();
        throw uncertain(
            QStringLiteral("El servidor de la base de datos no respondio en %1 segundos mientras se "
                           "confirmaba la operacion: puede haberse grabado.")
                .arg(std::max<qint64>(1, seconds)),
            false);
    }
    if (!committed) {
        const DbError error =
            NativeStatement::errorFrom(status, QStringLiteral("No se pudo confirmar la transaccion"));
        m_inTransaction = false;
        if (error.nativeCode() == -902 && !error.isDiskFull() && error.errorCode() != isc_io_error &&
            !m_databaseName.isEmpty()) {
            // The commit may have reached the server before the connection went:
            // saying "not stored" could make the operator store it twice.
            m_lost = true;
            throw uncertain(error.message(), true);
        }
        // Nothing of it stays: the transaction ends in the server too.
        ISC_STATUS_ARRAY ignored{};
        if (isc_rollback_transaction(ignored, &m_writeTransaction) != 0)
            m_writeTransaction = 0;
        throw this->error(error);
    }
    m_writeTransaction = 0;
    m_inTransaction = false;
}

DbError Connection::uncertain(const QString &clientText, bool answered)
{
    QString text = answered
                       ? QStringLiteral("Se perdio la conexion con el servidor de la base de datos "
                                        "mientras se confirmaba la operacion: puede haberse grabado.\n") +
                             clientText
                       : clientText;
    const DbError lost = DbError::uncertainCommit(text, answered);
    m_monitor.record(SqlMonitor::Event::Error, lost.message());
    return lost;
}

void Connection::rollback() noexcept
{
    if (!m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("rollback"));
    ISC_STATUS_ARRAY status{};
    try {
        if (m_writeTransaction &&
            !guarded([&] { return isc_rollback_transaction(status, &m_writeTransaction) == 0; }))
            m_writeTransaction = 0;
    } catch (const DbError &) {
        // Let go: the server rolls the transaction back when it finds the attachment gone.
        m_writeTransaction = 0;
    }
    m_inTransaction = false;
}
