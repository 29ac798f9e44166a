#pragma once

#include <ibase.h>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class CellStore;
class DbError;

// A statement prepared once on the attachment and executed again with new values, on
// the database client directly: those that ClientPath's rule sends directly (every
// statement of a store's transaction, and outside one the reads all day of lists,
// searches and lookups). The Qt driver prepares a statement again at every execution
// and starts and commits a transaction of its own around every read, which costs
// more than the read itself (and, with forced writes, synchronous page writes).
//
// Values come out as the Qt driver gives them (texts as QString, scaled numbers
// as double, integers as int or qlonglong, dates as QDate, nulls typed), so that
// callers see no difference. A query whose columns the class does not read
// (blobs, arrays) says so through supported() and is read the usual way.
class NativeStatement
{
public:
    // Prepares the statement; parameters are written ":name", as for the Qt driver.
    // Throws DbError.
    NativeStatement(isc_db_handle *database, isc_tr_handle *transaction, const QString &sql);
    ~NativeStatement();
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    bool supported() const { return m_supported; }
    // A query with a cursor (as opposed to a call or a change).
    bool hasCursor() const { return m_cursor; }
    // Column names in upper case.
    const QStringList &columns() const { return m_columns; }
    int width() const { return static_cast<int>(m_columns.size()); }

    // Runs the query with these values (by name; a name the query does not use is
    // left out, a name it uses without a value is null) and opens its cursor.
    // Returns false with the error when the client failed.
    bool execute(isc_tr_handle *transaction, const QList<QPair<QString, QVariant>> &params, DbError &failure);
    // Appends the next row's values; false at the end or on an error (then
    // failure holds it).
    bool fetch(CellStore &cells, DbError &failure, bool &ended);
    void closeCursor();
    // Runs a statement without a cursor (a change, a procedure call); a call's
    // outputs are read with output(). Returns false with the error when it failed.
    bool run(isc_tr_handle *transaction, const QList<QPair<QString, QVariant>> &params, DbError &failure);
    QVariant output(int column) const { return read(column); }

    // The client's texts for a failed call, joined as the Qt driver joins them, and its SQLCODE.
    static DbError errorFrom(const ISC_STATUS *status, const QString &context);

private:
    void bind(int index, const QVariant &value);
    void bindAll(const QList<QPair<QString, QVariant>> &params);
    QVariant read(int index) const;
    void store(int index, CellStore &cells) const;

    isc_stmt_handle m_statement = 0;
    XSQLDA *m_in = nullptr;
    XSQLDA *m_out = nullptr;
    struct Declared
    {
        ISC_SHORT type;
        ISC_SHORT length;
        ISC_SHORT scale;
        ISC_SHORT subtype;
    };
    std::vector<Declared> m_declaredIn;
    std::vector<std::vector<char>> m_inBuffers;
    std::vector<short> m_inNulls;
    std::vector<QByteArray> m_inTexts;
    std::vector<std::vector<char>> m_outBuffers;
    std::vector<short> m_outNulls;
    QStringList m_paramNames; // by position
    QStringList m_columns;
    bool m_supported = true;
    bool m_open = false;
    bool m_cursor = true;
    bool m_procedure = false;
};
