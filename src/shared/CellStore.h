#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

// Rows of values, row-major, held compactly: one 16-byte cell per value and every
// text in one shared block of UTF-16, instead of a QVariant and a heap string per
// value. The standing lists hold tens of thousands of rows, read at start-up and
// kept all day; values come out as QVariants of the type they went in with (typed
// nulls included).
class CellStore
{
public:
    explicit CellStore(int width = 0) : m_width(width) {}

    int width() const { return m_width; }
    qsizetype rowCount() const { return m_width > 0 ? m_cells.size() / m_width : 0; }
    bool isEmpty() const { return m_cells.isEmpty(); }
    // Empties the store for rows of that width.
    void reset(int width);

    // Appending, one value at a time in row-major order.
    void append(const QVariant &value);
    void appendNull(QMetaType type);
    void appendInt(int value);
    void appendLongLong(qint64 value);
    void appendDouble(double value);
    void appendDate(qint64 julianDay);
    void appendText(const char *utf8, qsizetype bytes);
    // The rows of another store of the same width, after these.
    void appendRows(CellStore &&other);
    void appendRow(const QVariant *values);

    QVariant value(qsizetype row, int column) const;
    QMetaType metaType(qsizetype row, int column) const;
    // A text cell without going through a QVariant; other cells as QVariant::toString.
    QString text(qsizetype row, int column) const;

    void setRow(qsizetype row, const QVariant *values);
    // Rows given in increasing order, without repeats.
    void removeRows(const std::vector<int> &rows);

private:
    enum class Kind : quint8
    {
        Null,     // data: the type's id
        Int,      // data: the value
        LongLong, // data: the value
        Double,   // data: the value's bits
        Date,     // data: the Julian day
        Text,     // data: offset in m_texts, length: UTF-16 units
        Other,    // data: index in m_others
    };
    struct Cell
    {
        qint64 data;
        quint32 length;
        Kind kind;
    };
    static_assert(sizeof(Cell) == 16);

    Cell make(const QVariant &value);
    Cell textCell(QStringView text);
    const Cell &cell(qsizetype row, int column) const { return m_cells.at(row * m_width + column); }

    int m_width = 0;
    // QLists grow by reallocating their block in place, which suits cells that
    // are plain bytes.
    QList<Cell> m_cells;
    QList<char16_t> m_texts;
    QList<QVariant> m_others; // values of any other type, rare in the lists
};
