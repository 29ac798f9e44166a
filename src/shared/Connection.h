#pragma once

#include "SqlMonitor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <QSqlDatabase>
#include <QString>

class WaitBound;

// One database connection under a name of its own, with its statement monitor.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase database() const;
    const QString &name() const { return m_name; }
    SqlMonitor &monitor() { return m_monitor; }

    // Throws DbError with the client library's text.
    void open(const QString &databaseName, const QString &user, const QString &password);
    void close();
    bool isOpen() const;

    bool inTransaction() const { return m_inTransaction; }

    // How long one statement may wait for rows another transaction holds; 0: no bound.
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }
    std::chrono::milliseconds waitLimit() const { return m_waitLimit; }
    // Runs a statement (its execution or its fetch) within the wait limit. Throws
    // DbError::waitExpired when the bound passed and the statement was cancelled;
    // otherwise returns what the statement returned.
    bool bounded(const std::function<bool()> &statement);
    void begin();
    void commit();
    void rollback() noexcept;

private:
    QString m_name;
    SqlMonitor m_monitor;
    bool m_inTransaction = false;
    std::chrono::milliseconds m_waitLimit{5000};
    std::unique_ptr<WaitBound> m_waitBound;
};
