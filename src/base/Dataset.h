#pragma once

#include "CellStore.h"
#include "ClientPath.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <vector>

class Connection;

// A statement of the data module or a store and, once opened, all the rows it returned,
// held in memory with a cursor. The rows can be ordered in memory by a column
// and searched by the case-blind start of a text in O(log n).
// Statements without rows run through execute().
class Dataset : public QObject
{
    Q_OBJECT
public:
    // Outside a store's transaction the statement takes the path ClientPath's rule
    // gives a statement declared with none.
    Dataset(Connection &connection, QStringList lines, QStringList declaredColumns = {});
    // The same, declared with its path.
    Dataset(Connection &connection, ClientPath path, QStringList lines, QStringList declaredColumns = {});
    ~Dataset() override;

    // The statement as sent: its lines joined by line breaks.
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList &lines() const { return m_lines; }
    // Statements built at run time.
    void setLines(QStringList lines);

    void setParam(const QString &name, const QVariant &value);
    // The value set for a parameter; null when none was.
    QVariant param(const QString &name) const;
    void clearParams();

    // Runs the statement and fetches every row; throws DbError.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Runs a statement without result rows; throws DbError.
    void execute();
    // Takes rows that come from elsewhere (tools, benchmarks) as if the statement had returned them.
    void assign(QStringList columns, const QList<QVariant> &rowMajorValues);
    // Brings the rows held up to date with rows read again, without reading the
    // list whole: a row whose key (a whole number) is held replaces it, a new key
    // is added, and a row whose `kept` is false leaves the list. Each row goes
    // where a fresh sort would put it, so the order and locate stay right; many
    // rows at once are sorted anew instead. Listeners see one reset and the cursor
    // goes to the first row; without rows nothing changes. False, and nothing
    // changed, when the columns differ from those held or the list is not held
    // whole: the caller then reads it whole.
    bool merge(const QString &keyColumn, const QStringList &columns, const QList<QVariant> &rowMajorValues,
               const std::vector<bool> &kept);

    // Long lists (every invoice in force) fetch their rows in pages as they are
    // browsed instead of all at open. Ordering or locating fetches the rest first.
    // Each page is a statement of its own, ordered by a unique key and starting
    // after the last key read, so that no cursor (and no transaction pinning old
    // record versions for the whole database) stays open while the operator
    // browses. The statement must have a where clause; keyColumn is the key as the
    // statement names it (qualified where tables are joined). An empty key fetches
    // everything at open.
    void setIncremental(const QString &keyColumn, int batch = 256);
    // Pages ordered by a leading column and then the key, each starting after the
    // last pair read: a list narrowed by that column (dates) is then read along an
    // index on (column, key) from its first row, instead of along the key from the
    // first row of the table. The rows come, and show, in the column's order. The
    // statement must leave out the rows whose column is null. leadFloor names the
    // parameter the statement bounds the column from below with (">= :name" or
    // "between :name and ..."), if it has one: later pages move that bound up to the
    // last row's value rather than add a second one, which the engine may take
    // instead to start its walk from.
    void setIncremental(const QString &keyColumn, const QString &leadColumn, const QString &leadFloor,
                        int batch = 256);
    bool canFetchMore() const { return m_morePages; }
    // Fetches the next batch; returns how many rows came.
    int fetchMore();
    void fetchRest();

    // Rows fetched so far.
    int count() const { return static_cast<int>(m_order.size()); }
    bool eof() const { return m_pos >= count(); }
    int position() const { return m_pos; }
    void setPosition(int position);
    void first() { setPosition(0); }
    void next();

    const QStringList &columns() const { return m_columns; }
    int columnIndex(const QString &name) const;
    // A column of the current row; null at the end or for an unknown column.
    QVariant field(const QString &name) const;
    QVariant value(int column) const;
    // A column of the row at a position of the current order.
    QVariant valueAt(int position, int column) const;

    // Orders the rows by a column (stable, case-blind for texts) and moves to the first row.
    void setOrder(const QString &column);
    const QString &orderColumn() const { return m_orderColumn; }
    // Moves to the first row, in the current order, whose ordering column starts with
    // the text regardless of case; stays put and returns false when none does.
    bool locate(const QString &prefix);

signals:
    void aboutToReset();
    void aboutToAppend(int first, int last);
    void appended();
    void reset();
    void positionChanged(int position);

private:
    QStringList checkedColumns(const class QSqlQuery &query) const;
    void checkDeclared(const QStringList &columns) const;
    // Reads the statement on the client directly when its path says so; false when it
    // goes through the driver. Throws DbError.
    bool readNative(const QString &text, const QList<QPair<QString, QVariant>> &params, QStringList &columns,
                    CellStore &values);
    void fetchAll(class QSqlQuery &query);
    QString pageSql(bool first) const;
    // A column of the last row fetched (in fetch order); null without rows.
    QVariant lastValue(const QString &qualifiedColumn) const;
    void takeRows(QStringList columns, CellStore values);
    void buildOrder();
    // Whether row a comes before row b in the current order: by the ordering
    // column, equal values by row, as buildOrder's stable sort leaves them.
    bool before(int a, int b) const;
    void placeRow(int row);
    void unplaceRow(int row);
    void buildKeyRows(int keyColumn);
    int rowAt(int position) const { return m_order[static_cast<std::size_t>(position)]; }

    Connection &m_connection;
    std::optional<ClientPath> m_path;
    QStringList m_lines;
    QStringList m_declared;
    QList<QPair<QString, QVariant>> m_params;
    bool m_open = false;

    QStringList m_columns;
    QHash<QString, int> m_columnIndex;
    CellStore m_cells;
    std::vector<int> m_order;     // positions to rows
    std::vector<QString> m_keys;  // case-folded ordering texts, by row
    QHash<qint64, int> m_keyRows; // merge's key -> row, built on its first use
    int m_keyRowsColumn = -1;
    bool m_textOrder = false;
    // Orders built for other columns of the same rows, kept until the rows change.
    struct Order
    {
        std::vector<int> positions;
        std::vector<QString> keys;
        bool text = false;
    };
    QHash<QString, Order> m_otherOrders;
    QString m_orderColumn;
    int m_pos = 0;
    QString m_keyColumn;  // key of the pages; empty: every row at open
    QString m_leadColumn; // column the pages are ordered by before the key; empty: the key alone
    QString m_leadFloor;  // parameter of the statement's lower bound on that column; empty: none
    int m_batch = 256;
    bool m_morePages = false;
    QVariant m_lastKey;
    QVariant m_lastLead;
    // Lines given after construction: the connection keeps their statement only while recently used.
    bool m_builtAtRunTime = false;
};
