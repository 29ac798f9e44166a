#pragma once

#include "SqlMonitor.h"

#include <QSqlDatabase>
#include <QString>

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
    void begin();
    void commit();
    void rollback() noexcept;

private:
    QString m_name;
    SqlMonitor m_monitor;
    bool m_inTransaction = false;
};
