/*
 * Packs values into fixed-size cells and gives them back as QVariants of the type they had. The
 * append functions and make() choose a Kind and put the value's bits, an offset in m_texts or an
 * index in m_others into the cell's data; value(), metaType() and text() switch on that Kind to
 * undo it. Cells refer to the two side lists by position, so merging stores has to shift those
 * positions, and removing rows rebuilds the store from the rows that stay.
 */
#include "CellStore.h"

#include <bit>
#include <QDate>

void CellStore::reset(int width)
{
    m_width = width;
    m_cells.clear();
    m_texts.clear();
    m_others.clear();
}

void CellStore::appendNull(QMetaType type)
{
    // The type's id takes the place of the value, so a null date comes back as a null QDate
    // variant and not as an untyped one.
    m_cells.append(Cell{type.id(), 0, Kind::Null});
}

void CellStore::appendInt(int value)
{
    m_cells.append(Cell{value, 0, Kind::Int});
}

void CellStore::appendLongLong(qint64 value)
{
    m_cells.append(Cell{value, 0, Kind::LongLong});
}

void CellStore::appendDouble(double value)
{
    // The bits are kept, not the number converted: a cast to qint64 would turn 1.5 into 1.
    m_cells.append(Cell{std::bit_cast<qint64>(value), 0, Kind::Double});
}

void CellStore::appendDate(qint64 julianDay)
{
    m_cells.append(Cell{julianDay, 0, Kind::Date});
}

void CellStore::appendText(const char *utf8, qsizetype bytes)
{
    // Most texts are plain ASCII: widened in place, without a string of their own.
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8);
    bool ascii = true;
    for (qsizetype i = 0; i < bytes && ascii; ++i)
        ascii = begin[i] < 0x80;
    if (!ascii) {
        // Bytes and UTF-16 units differ here: "ñ" is two bytes in UTF-8 but one unit, so the
        // length has to come from the decoded string.
        m_cells.append(textCell(QString::fromUtf8(utf8, bytes)));
        return;
    }
    // Taken before the block grows: with 10 units stored, "ABC" gets offset 10 and length 3, and
    // the block ends at 13.
    const qsizetype offset = m_texts.size();
    m_texts.resize(offset + bytes);
    std::copy(begin, begin + bytes, m_texts.begin() + offset);
    m_cells.append(Cell{offset, static_cast<quint32>(bytes), Kind::Text});
}

void CellStore::append(const QVariant &value)
{
    m_cells.append(make(value));
}

void CellStore::appendRow(const QVariant *values)
{
    // Reads exactly m_width values, so the array must hold at least that many.
    for (int column = 0; column < m_width; ++column)
        m_cells.append(make(values[column]));
}

void CellStore::appendRows(CellStore &&other)
{
    // With nothing here to keep, the other store is taken over whole, its width included, and no
    // offset needs shifting.
    if (isEmpty()) {
        *this = std::move(other);
        return;
    }
    // Both bases are read before the lists grow. With 100 units already here, a text at offset 5
    // in the other store is at 105 afterwards; kinds that hold their value in the cell are copied
    // unchanged.
    const qsizetype textBase = m_texts.size();
    const qsizetype otherBase = m_others.size();
    m_texts.append(other.m_texts);
    m_others.append(std::move(other.m_others));
    m_cells.reserve(m_cells.size() + other.m_cells.size());
    for (Cell c : std::as_const(other.m_cells)) {
        if (c.kind == Kind::Text)
            c.data += textBase;
        else if (c.kind == Kind::Other)
            c.data += otherBase;
        m_cells.append(c);
    }
    other.reset(other.m_width);
}

CellStore::Cell CellStore::textCell(QStringView text)
{
    const qsizetype offset = m_texts.size();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    m_texts.resize(offset + text.size());
    std::copy(units, units + text.size(), m_texts.begin() + offset);
    return Cell{offset, static_cast<quint32>(text.size()), Kind::Text};
}

CellStore::Cell CellStore::make(const QVariant &value)
{
    // Tested before the type, since a null int would otherwise be stored as a plain 0.
    if (value.isNull())
        return Cell{value.metaType().id(), 0, Kind::Null};
    switch (value.metaType().id()) {
    case QMetaType::Int:
        return Cell{value.toInt(), 0, Kind::Int};
    case QMetaType::LongLong:
        return Cell{value.toLongLong(), 0, Kind::LongLong};
    case QMetaType::Double:
        return Cell{std::bit_cast<qint64>(value.toDouble()), 0, Kind::Double};
    case QMetaType::QDate:
        // An invalid date has no Julian day to store, so it falls through to m_others and comes
        // back as it was.
        if (const QDate date = value.toDate(); date.isValid())
            return Cell{date.toJulianDay(), 0, Kind::Date};
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        // A null string inside a non-null variant also goes to m_others; as a text cell of length
        // 0 it would come back empty instead of null.
        if (!text.isNull())
            return textCell(text);
        break;
    }
    default:
        break;
    }
    m_others.append(value);
    return Cell{m_others.size() - 1, 0, Kind::Other};
}

QVariant CellStore::value(qsizetype row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.kind) {
    case Kind::Null:
        return QVariant(QMetaType(static_cast<int>(c.data)));
    case Kind::Int:
        return static_cast<int>(c.data);
    case Kind::LongLong:
        return static_cast<qlonglong>(c.data);
    case Kind::Double:
        return std::bit_cast<double>(c.data);
    case Kind::Date:
        return QDate::fromJulianDay(c.data);
    case Kind::Text:
        return text(row, column);
    case Kind::Other:
        return m_others.at(c.data);
    }
    return {};
}

QMetaType CellStore::metaType(qsizetype row, int column) const
{
    const Cell &c = cell(row, column);
    switch (c.kind) {
    case Kind::Null:
        return QMetaType(static_cast<int>(c.data));
    case Kind::Int:
        return QMetaType::fromType<int>();
    case Kind::LongLong:
        return QMetaType::fromType<qlonglong>();
    case Kind::Double:
        return QMetaType::fromType<double>();
    case Kind::Date:
        return QMetaType::fromType<QDate>();
    case Kind::Text:
        return QMetaType::fromType<QString>();
    case Kind::Other:
        return m_others.at(c.data).metaType();
    }
    return {};
}

QString CellStore::text(qsizetype row, int column) const
{
    const Cell &c = cell(row, column);
    if (c.kind != Kind::Text)
        return value(row, column).toString();
    // An empty text is not a null one.
    if (c.length == 0)
        return QStringLiteral("");
    // Copies the units, so the string stays valid when m_texts later grows or is cleared.
    return QString(reinterpret_cast<const QChar *>(m_texts.constData() + c.data), c.length);
}

void CellStore::setRow(qsizetype row, const QVariant *values)
{
    // A replaced text stays in the block until the list is read again: rows are
    // replaced a few at a time, when other stations change them.
    for (int column = 0; column < m_width; ++column)
        m_cells[row * m_width + column] = make(values[column]);
}

// Copies the rows that stay into a new store, which also leaves behind texts no cell refers to any
// more. One pass compares each row with the next one to drop: of rows 0 to 3, {1, 3} keeps 0 and
// 2. Given as {3, 1}, row 1 would be passed before its turn came and would stay.
void CellStore::removeRows(const std::vector<int> &rows)
{
    CellStore kept(m_width);
    auto next = rows.begin();
    std::vector<QVariant> values(static_cast<std::size_t>(m_width));
    for (qsizetype row = 0; row < rowCount(); ++row) {
        if (next != rows.end() && *next == row) {
            ++next;
            continue;
        }
        for (int column = 0; column < m_width; ++column)
            values[static_cast<std::size_t>(column)] = value(row, column);
        kept.appendRow(values.data());
    }
    *this = std::move(kept);
}
