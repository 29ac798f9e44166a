#include "StoredProcedure.h"

#include "Connection.h"
#include "DbError.h"
#include "NativeStatement.h"

#include <QSqlQuery>
#include <QSqlRecord>

StoredProcedure::StoredProcedure(Connection &connection, QString name, QStringList inputs)
    : m_connection(connection), m_name(std::move(name)), m_inputs(std::move(inputs))
{
    QStringList placeholders;
    for (const QString &input : std::as_const(m_inputs))
        placeholders << QLatin1Char(':') + input;
    m_sql = QStringLiteral("EXECUTE PROCEDURE %1(%2)").arg(m_name, placeholders.join(QStringLiteral(", ")));
}

void StoredProcedure::setParam(const QString &input, const QVariant &value)
{
    Q_ASSERT_X(m_inputs.contains(input, Qt::CaseInsensitive), "StoredProcedure::setParam", "unknown input");
    m_values.insert(input.toUpper(), value);
}

QVariant StoredProcedure::execute()
{
    const QString &sql = m_sql;
    if (m_connection.path(sql, std::nullopt, true) == ClientPath::Direct) {
        // Prepared once for the attachment's life: a save calls it once per line.
        NativeStatement *statement = m_connection.statement(sql);
        QList<QPair<QString, QVariant>> values;
        for (const QString &input : std::as_const(m_inputs))
            values.append({input, m_values.value(input.toUpper())});
        DbError failure{QString()};
        m_connection.monitor().record(SqlMonitor::Event::Execute, sql);
        if (!m_connection.bounded(
                [&] { return statement->run(m_connection.currentTransaction(), values, failure); }))
            throw m_connection.error(failure);
        m_output = statement->width() > 0 ? statement->output(0) : QVariant();
        return m_output;
    }
    m_connection.ensureAttached();
    QSqlQuery query(m_connection.database());
    query.setForwardOnly(true);
    m_connection.monitor().record(SqlMonitor::Event::Prepare, sql);
    if (!m_connection.guarded([&] { return query.prepare(sql); }))
        throw m_connection.error(query.lastError(), QStringLiteral("No se pudo preparar %1").arg(m_name));
    for (const QString &input : std::as_const(m_inputs))
        query.bindValue(QLatin1Char(':') + input, m_values.value(input.toUpper()));
    m_connection.monitor().record(SqlMonitor::Event::Execute, sql);
    if (!m_connection.bounded([&query] { return query.exec(); }))
        throw m_connection.error(query.lastError(), QStringLiteral("No se pudo ejecutar %1").arg(m_name));
    // Fetching from a call without outputs crashes the driver: only calls with outputs have a row.
    m_output = query.record().isEmpty() || !query.next() ? QVariant() : query.value(0);
    query.finish();
    return m_output;
}

qint64 StoredProcedure::executeInsert()
{
    const QVariant output = execute();
    bool ok = false;
    const qint64 key = output.toLongLong(&ok);
    if (output.isNull() || !ok || key <= 0)
        throw DbError(QStringLiteral("El procedimiento no devolvio la clave de la fila nueva"));
    return key;
}
