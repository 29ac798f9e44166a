#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>

class Connection;

// A call of a stored procedure: inputs set by name, executed once per use. A call
// changes rows: it takes the path ClientPath's rule gives a change.
class StoredProcedure
{
public:
    StoredProcedure(Connection &connection, QString name, QStringList inputs);

    const QString &name() const { return m_name; }
    void setParam(const QString &input, const QVariant &value);
    void clearParams() { m_values.clear(); }
    // Runs the call with every input bound (unset ones as null); returns the first
    // output, null when the procedure has none. Throws DbError.
    QVariant execute();
    // Runs an insert procedure that takes 0 as the new row's key and returns the key it
    // gave in its first output. Throws DbError, also when no key comes back.
    qint64 executeInsert();
    // The first output of the last call.
    const QVariant &output() const { return m_output; }

private:
    Connection &m_connection;
    QString m_name;
    QStringList m_inputs;
    QString m_sql;
    QHash<QString, QVariant> m_values;
    QVariant m_output;
};
