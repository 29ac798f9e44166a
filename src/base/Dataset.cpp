#include "Dataset.h"

#include "Connection.h"
#include "DbError.h"
#include "NativeStatement.h"

#include <algorithm>
#include <numeric>
#include <QSqlQuery>
#include <QSqlRecord>

Dataset::Dataset(Connection &connection, QStringList lines, QStringList declaredColumns)
    : m_connection(connection), m_lines(std::move(lines)), m_declared(std::move(declaredColumns))
{}

Dataset::Dataset(Connection &connection, ClientPath path, QStringList lines, QStringList declaredColumns)
    : m_connection(connection), m_path(path), m_lines(std::move(lines)),
      m_declared(std::move(declaredColumns))
{}

Dataset::~Dataset() = default;

void Dataset::setLines(QStringList lines)
{
    close();
    m_lines = std::move(lines);
    m_builtAtRunTime = true;
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    for (auto &param : m_params)
        if (param.first == name) {
            param.second = value;
            return;
        }
    m_params.append({name, value});
}

QVariant Dataset::param(const QString &name) const
{
    for (const auto &param : m_params)
        if (param.first == name)
            return param.second;
    return {};
}

void Dataset::clearParams()
{
    m_params.clear();
}

namespace {

QSqlQuery prepared(Connection &connection, const QString &sql, const QList<QPair<QString, QVariant>> &params)
{
    if (!connection.inTransaction())
        connection.ensureAttached();
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    connection.monitor().record(SqlMonitor::Event::Prepare, sql);
    if (!connection.guarded([&] { return query.prepare(sql); }))
        throw connection.error(query.lastError(), QStringLiteral("No se pudo preparar la consulta"));
    for (const auto &param : params)
        if (sql.contains(QLatin1Char(':') + param.first, Qt::CaseInsensitive))
            query.bindValue(QLatin1Char(':') + param.first, param.second);
    return query;
}

void run(Connection &connection, QSqlQuery &query, const QString &sql)
{
    connection.monitor().record(SqlMonitor::Event::Execute, sql);
    if (!connection.bounded([&query] { return query.exec(); }))
        throw connection.error(query.lastError(), QStringLiteral("No se pudo ejecutar la consulta"));
}

// The rows stop coming either at the end or on an error (a lock conflict of a
// "with lock" read shows only while fetching): an error must not pass for the end.
void checkFetched(Connection &connection, const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    if (error.type() == QSqlError::NoError)
        return;
    throw connection.error(error, QStringLiteral("No se pudieron leer las filas"));
}

} // namespace

void Dataset::open()
{
    close();
    if (!m_keyColumn.isEmpty()) {
        m_morePages = true;
        m_lastKey.clear();
        m_lastLead.clear();
        fetchMore();
        return;
    }
    const QString text = sql();
    QStringList columns;
    CellStore values;
    if (readNative(text, m_params, columns, values)) {
        takeRows(std::move(columns), std::move(values));
        return;
    }
    QSqlQuery query = prepared(m_connection, text, m_params);
    run(m_connection, query, text);
    fetchAll(query);
}

bool Dataset::readNative(const QString &text, const QList<QPair<QString, QVariant>> &params,
                         QStringList &columns, CellStore &values)
{
    if (!m_connection.inTransaction())
        m_connection.ensureAttached();
    if (m_connection.path(text, m_path, false) == ClientPath::Driver)
        return false;
    NativeStatement *statement = m_connection.statement(text, m_builtAtRunTime);
    if (!statement)
        return false;
    columns = statement->columns();
    checkDeclared(columns);
    values.reset(static_cast<int>(columns.size()));
    // A store's own reads see its uncommitted rows: they run in its transaction.
    isc_tr_handle *transaction = m_connection.currentTransaction();
    DbError failure{QString()};
    m_connection.monitor().record(SqlMonitor::Event::Execute, text);
    const bool read = m_connection.bounded([&] {
        if (!statement->execute(transaction, params, failure))
            return false;
        m_connection.monitor().record(SqlMonitor::Event::Fetch, m_lines.value(0));
        bool ended = false;
        while (statement->fetch(values, failure, ended)) {
        }
        statement->closeCursor();
        return ended;
    });
    if (!read)
        throw m_connection.error(failure);
    return true;
}

void Dataset::setIncremental(const QString &keyColumn, int batch)
{
    setIncremental(keyColumn, QString(), QString(), batch);
}

void Dataset::setIncremental(const QString &keyColumn, const QString &leadColumn, const QString &leadFloor,
                             int batch)
{
    m_keyColumn = keyColumn;
    m_leadColumn = keyColumn.isEmpty() ? QString() : leadColumn;
    m_leadFloor = m_leadColumn.isEmpty() ? QString() : leadFloor;
    m_batch = std::max(1, batch);
}

QString Dataset::pageSql(bool first) const
{
    // The first page has no key to start after (and no value below every key that
    // fits every key's type).
    if (m_leadColumn.isEmpty()) {
        const QString after = first ? QString() : QStringLiteral("\n and %1 > :ultimaClave").arg(m_keyColumn);
        return sql() + after + QStringLiteral("\norder by %1\nrows %2").arg(m_keyColumn).arg(m_batch);
    }
    // The rows after (value, key): the lead's lower bound at that value, of which
    // only the keys above. "+ 0": the key must not become a second index the engine
    // reads beside the walk (a bitmap of every key above the last one).
    QString after;
    if (!first) {
        QString floor = m_leadFloor;
        if (floor.isEmpty()) {
            floor = QStringLiteral("ultimoOrden");
            after = QStringLiteral("\n and %1 >= :%2").arg(m_leadColumn, floor);
        }
        after += QStringLiteral("\n and (%1 > :%2 or %3 + 0 > :ultimaClave)")
                     .arg(m_leadColumn, floor, m_keyColumn);
    }
    return sql() + after +
           QStringLiteral("\norder by %1, %2\nrows %3").arg(m_leadColumn, m_keyColumn).arg(m_batch);
}

QStringList Dataset::checkedColumns(const QSqlQuery &query) const
{
    const QSqlRecord record = query.record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i).toUpper();
    checkDeclared(columns);
    return columns;
}

void Dataset::checkDeclared(const QStringList &columns) const
{
    // A declared column the server does not return makes the list fail to open.
    for (const QString &declared : std::as_const(m_declared))
        if (!columns.contains(declared.toUpper()))
            throw DbError(QStringLiteral("%1: falta la columna '%2'").arg(m_lines.value(0), declared));
}

int Dataset::fetchMore()
{
    if (!m_morePages)
        return 0;
    const QString text = pageSql(m_lastKey.isNull());
    auto params = m_params;
    if (!m_lastKey.isNull()) {
        params.append({QStringLiteral("ultimaClave"), m_lastKey});
        if (m_leadFloor.isEmpty()) {
            if (!m_leadColumn.isEmpty())
                params.append({QStringLiteral("ultimoOrden"), m_lastLead});
        } else {
            for (auto &param : params)
                if (param.first.compare(m_leadFloor, Qt::CaseInsensitive) == 0)
                    param.second = m_lastLead;
        }
    }
    CellStore page;
    QStringList columns;
    int rows = 0;
    if (readNative(text, params, columns, page)) {
        rows = static_cast<int>(page.rowCount());
    } else {
        // The page's statement and its transaction end here, whatever happens.
        QSqlQuery query = prepared(m_connection, text, params);
        run(m_connection, query, text);
        columns = checkedColumns(query);
        const auto width = static_cast<int>(columns.size());
        page.reset(width);
        m_connection.monitor().record(SqlMonitor::Event::Fetch, m_lines.value(0));
        m_connection.bounded([&] {
            while (query.next()) {
                for (int i = 0; i < width; ++i)
                    page.append(query.value(i));
                ++rows;
            }
            return query.lastError().type() == QSqlError::NoError;
        });
        checkFetched(m_connection, query);
    }
    m_morePages = rows == m_batch;
    if (!m_open) {
        takeRows(std::move(columns), std::move(page));
        m_lastKey = lastValue(m_keyColumn);
        if (!m_leadColumn.isEmpty())
            m_lastLead = lastValue(m_leadColumn);
        return rows;
    }
    if (rows == 0)
        return 0;
    const int first = count();
    emit aboutToAppend(first, first + rows - 1);
    m_otherOrders.clear();
    m_keyRows.clear();
    m_cells.appendRows(std::move(page));
    for (int row = first; row < first + rows; ++row)
        m_order.push_back(row);
    m_lastKey = lastValue(m_keyColumn);
    if (!m_leadColumn.isEmpty())
        m_lastLead = lastValue(m_leadColumn);
    emit appended();
    return rows;
}

QVariant Dataset::lastValue(const QString &qualifiedColumn) const
{
    const QString name = qualifiedColumn.section(QLatin1Char('.'), -1).toUpper();
    const int column = columnIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("%1: falta la columna '%2'").arg(m_lines.value(0), name));
    if (m_cells.isEmpty())
        return {};
    return m_cells.value(m_cells.rowCount() - 1, column);
}

void Dataset::fetchRest()
{
    while (fetchMore() > 0) {
    }
}

void Dataset::next()
{
    if (m_pos + 1 >= count())
        fetchMore();
    setPosition(m_pos + 1);
}

void Dataset::execute()
{
    const QString text = sql();
    if (m_connection.path(text, m_path, true) == ClientPath::Direct) {
        NativeStatement *statement = m_connection.statement(text, m_builtAtRunTime);
        DbError failure{QString()};
        m_connection.monitor().record(SqlMonitor::Event::Execute, text);
        if (!m_connection.bounded(
                [&] { return statement->run(m_connection.currentTransaction(), m_params, failure); }))
            throw m_connection.error(failure);
        return;
    }
    QSqlQuery query = prepared(m_connection, text, m_params);
    run(m_connection, query, text);
}

void Dataset::fetchAll(QSqlQuery &query)
{
    QStringList columns = checkedColumns(query);
    const int width = static_cast<int>(columns.size());
    CellStore values(width);
    m_connection.monitor().record(SqlMonitor::Event::Fetch, m_lines.value(0));
    m_connection.bounded([&] {
        while (query.next())
            for (int i = 0; i < width; ++i)
                values.append(query.value(i));
        return query.lastError().type() == QSqlError::NoError;
    });
    checkFetched(m_connection, query);
    query.finish();
    takeRows(std::move(columns), std::move(values));
}

void Dataset::assign(QStringList columns, const QList<QVariant> &rowMajorValues)
{
    CellStore cells(static_cast<int>(columns.size()));
    for (const QVariant &value : rowMajorValues)
        cells.append(value);
    takeRows(std::move(columns), std::move(cells));
}

void Dataset::takeRows(QStringList columns, CellStore values)
{
    emit aboutToReset();
    m_columns = std::move(columns);
    m_columnIndex.clear();
    for (int i = 0; i < m_columns.size(); ++i)
        // With joined tables the first column of a name wins.
        if (!m_columnIndex.contains(m_columns[i]))
            m_columnIndex.insert(m_columns[i], i);
    m_cells = std::move(values);
    m_cells.squeeze();
    m_open = true;
    m_otherOrders.clear();
    m_keyRows.clear();
    buildOrder();
    m_pos = 0;
    emit reset();
    emit positionChanged(m_pos);
}

void Dataset::close()
{
    m_morePages = false;
    if (!m_open && m_cells.isEmpty())
        return;
    emit aboutToReset();
    m_open = false;
    m_cells.reset(0);
    m_order.clear();
    m_keys.clear();
    m_otherOrders.clear();
    m_keyRows.clear();
    m_pos = 0;
    emit reset();
}

void Dataset::setPosition(int position)
{
    while (position >= count() && fetchMore() > 0) {
    }
    const int bounded = std::clamp(position, 0, count());
    if (bounded == m_pos)
        return;
    m_pos = bounded;
    emit positionChanged(m_pos);
}

int Dataset::columnIndex(const QString &name) const
{
    return m_columnIndex.value(name.toUpper(), -1);
}

QVariant Dataset::valueAt(int position, int column) const
{
    if (position < 0 || position >= count() || column < 0 || column >= m_columns.size())
        return {};
    return m_cells.value(rowAt(position), column);
}

QVariant Dataset::value(int column) const
{
    return valueAt(m_pos, column);
}

QVariant Dataset::field(const QString &name) const
{
    return value(columnIndex(name));
}

void Dataset::setOrder(const QString &column)
{
    fetchRest();
    // Rows are kept in the order's column whenever they are taken: only go back to the first one.
    if (column.compare(m_orderColumn, Qt::CaseInsensitive) == 0) {
        first();
        return;
    }
    emit aboutToReset();
    m_otherOrders.insert(m_orderColumn, Order{std::move(m_order), std::move(m_keys), m_textOrder});
    m_orderColumn = column.toUpper();
    if (auto kept = m_otherOrders.find(m_orderColumn); kept != m_otherOrders.end()) {
        m_order = std::move(kept->positions);
        m_keys = std::move(kept->keys);
        m_textOrder = kept->text;
        m_otherOrders.erase(kept);
    } else {
        buildOrder();
    }
    m_pos = 0;
    emit reset();
    emit positionChanged(m_pos);
}

void Dataset::buildOrder()
{
    const int rows = static_cast<int>(m_cells.rowCount());
    m_order.resize(static_cast<std::size_t>(rows));
    std::iota(m_order.begin(), m_order.end(), 0);
    m_keys.clear();
    m_textOrder = false;
    const int column = columnIndex(m_orderColumn);
    if (column < 0 || rows == 0)
        return;
    const QMetaType type = m_cells.metaType(0, column);
    m_textOrder = type.id() == QMetaType::QString || type.id() == QMetaType::QByteArray || !type.isValid();
    // The rows mostly come in the column's order already (the statement orders them):
    // then the sort is a check.
    if (m_textOrder) {
        m_keys.resize(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            m_keys[static_cast<std::size_t>(row)] = m_cells.text(row, column).toCaseFolded();
        const auto less = [&](int a, int b) {
            return m_keys[static_cast<std::size_t>(a)] < m_keys[static_cast<std::size_t>(b)];
        };
        if (!std::is_sorted(m_order.begin(), m_order.end(), less))
            std::stable_sort(m_order.begin(), m_order.end(), less);
    } else {
        std::vector<QVariant> values(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
            values[static_cast<std::size_t>(row)] = m_cells.value(row, column);
        const auto less = [&](int a, int b) {
            return QVariant::compare(values[static_cast<std::size_t>(a)],
                                     values[static_cast<std::size_t>(b)]) == QPartialOrdering::Less;
        };
        if (!std::is_sorted(m_order.begin(), m_order.end(), less))
            std::stable_sort(m_order.begin(), m_order.end(), less);
    }
}

bool Dataset::merge(const QString &keyColumn, const QStringList &columns,
                    const QList<QVariant> &rowMajorValues, const std::vector<bool> &kept)
{
    const int keyIndex = columnIndex(keyColumn);
    if (!m_open || m_morePages || columns != m_columns || keyIndex < 0)
        return false;
    const qsizetype width = m_columns.size();
    const qsizetype incoming = rowMajorValues.size() / width;
    if (incoming == 0)
        return true;
    emit aboutToReset();
    m_otherOrders.clear();
    buildKeyRows(keyIndex);
    // Placing a row moves the positions after it: past a few rows in a hundred, one sort costs less.
    bool sortAnew = count() == 0 || incoming > std::max<qsizetype>(64, std::ssize(m_order) / 16);
    const int orderIndex = columnIndex(m_orderColumn);
    std::vector<int> gone;
    for (qsizetype i = 0; i < incoming; ++i) {
        const auto values = rowMajorValues.cbegin() + i * width;
        const qint64 key = values[keyIndex].toLongLong();
        const int held = m_keyRows.value(key, -1);
        if (!kept[static_cast<std::size_t>(i)]) {
            if (held >= 0)
                gone.push_back(held);
            continue;
        }
        int row = held;
        if (row >= 0) {
            if (!sortAnew)
                unplaceRow(row);
            m_cells.setRow(row, &*values);
        } else {
            row = static_cast<int>(m_cells.rowCount());
            m_cells.appendRow(&*values);
            m_keyRows.insert(key, row);
            if (m_textOrder)
                m_keys.emplace_back();
        }
        if (m_textOrder)
            m_keys[static_cast<std::size_t>(row)] = values[orderIndex].toString().toCaseFolded();
        if (!sortAnew)
            placeRow(row);
    }
    if (!gone.empty()) {
        // Rows leaving are rare (an account that stops being a customer): compact and sort once.
        std::sort(gone.begin(), gone.end());
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        m_cells.removeRows(gone);
        m_keyRows.clear();
        sortAnew = true;
    }
    if (sortAnew)
        buildOrder();
    m_pos = 0;
    emit reset();
    emit positionChanged(m_pos);
    return true;
}

void Dataset::buildKeyRows(int keyColumn)
{
    if (m_keyRowsColumn == keyColumn && !m_keyRows.isEmpty())
        return;
    m_keyRows.clear();
    m_keyRowsColumn = keyColumn;
    const int rows = static_cast<int>(m_cells.rowCount());
    m_keyRows.reserve(rows);
    for (int row = 0; row < rows; ++row)
        m_keyRows.insert(m_cells.value(row, keyColumn).toLongLong(), row);
}

bool Dataset::before(int a, int b) const
{
    if (m_textOrder) {
        const QString &ka = m_keys[static_cast<std::size_t>(a)];
        const QString &kb = m_keys[static_cast<std::size_t>(b)];
        if (ka != kb)
            return ka < kb;
        return a < b;
    }
    const int column = columnIndex(m_orderColumn);
    if (column >= 0) {
        const QVariant va = m_cells.value(a, column);
        const QVariant vb = m_cells.value(b, column);
        const QPartialOrdering order = QVariant::compare(va, vb);
        if (order == QPartialOrdering::Less)
            return true;
        if (order == QPartialOrdering::Greater)
            return false;
    }
    return a < b;
}

void Dataset::placeRow(int row)
{
    const auto at = std::lower_bound(m_order.begin(), m_order.end(), row,
                                     [this](int held, int placed) { return before(held, placed); });
    m_order.insert(at, row);
}

void Dataset::unplaceRow(int row)
{
    const auto at = std::lower_bound(m_order.begin(), m_order.end(), row,
                                     [this](int held, int placed) { return before(held, placed); });
    if (at != m_order.end() && *at == row) {
        m_order.erase(at);
        return;
    }
    // Not where the order says (it cannot happen while the order is kept): look for it.
    if (const auto found = std::find(m_order.begin(), m_order.end(), row); found != m_order.end())
        m_order.erase(found);
}

bool Dataset::locate(const QString &prefix)
{
    fetchRest();
    if (count() == 0)
        return false;
    const QString folded = prefix.toCaseFolded();
    if (folded.isEmpty()) {
        first();
        return true;
    }
    if (m_textOrder) {
        const auto found =
            std::lower_bound(m_order.begin(), m_order.end(), folded, [&](int row, const QString &key) {
                return m_keys[static_cast<std::size_t>(row)] < key;
            });
        if (found == m_order.end() || !m_keys[static_cast<std::size_t>(*found)].startsWith(folded))
            return false;
        setPosition(static_cast<int>(found - m_order.begin()));
        return true;
    }
    // Numeric orders have no prefix order: look row by row.
    const int column = columnIndex(m_orderColumn.isEmpty() ? m_columns.value(0) : m_orderColumn);
    for (int position = 0; position < count(); ++position)
        if (valueAt(position, column).toString().toCaseFolded().startsWith(folded)) {
            setPosition(position);
            return true;
        }
    return false;
}
