#include "Connection.h"

#include "DbError.h"
#include "TransaccionPerdida.h"

#include <QAtomicInt>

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
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen()) {
            if (m_inTransaction)
                db.rollback();
            db.close();
        }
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
}

void Connection::close()
{
    QSqlDatabase db = database();
    if (db.isOpen()) {
        if (m_inTransaction)
            rollback();
        db.close();
    }
}

bool Connection::isOpen() const
{
    return database().isOpen();
}

void Connection::begin()
{
    if (m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("start"));
    QSqlDatabase db = database();
    if (!db.transaction())
        throw DbError::from(db.lastError(), QStringLiteral("Cannot start a transaction"));
    m_inTransaction = true;
}

void Connection::commit()
{
    if (!m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("commit"));
    QSqlDatabase db = database();
    if (!db.commit()) {
        const DbError error = DbError::from(db.lastError(), QStringLiteral("Cannot commit the transaction"));
        m_inTransaction = false;
        // The driver has let go of the failed transaction: end it in the server too.
        CerrarTransaccionPerdida(*this);
        throw error;
    }
    m_inTransaction = false;
}

void Connection::rollback() noexcept
{
    if (!m_inTransaction)
        return;
    m_monitor.record(SqlMonitor::Event::Transaction, QStringLiteral("rollback"));
    database().rollback();
    m_inTransaction = false;
}
