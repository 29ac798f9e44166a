/*
 * Presents a Dataset as a flat table by translating each shown column into a dataset column and
 * formatting the value on request. The dataset's signals drive the model's own notifications: its
 * reset pair becomes a model reset and its append pair a row insertion, so views learn of changes
 * without this class storing rows. resolveFields() keeps m_fieldIndex parallel to m_columns and
 * has to run whenever the columns, the dataset or the dataset's fields change.
 */
#include "DatasetModel.h"

#include "Dataset.h"
#include "Valida.h"

#include <QBrush>
#include <QDate>
#include <QFont>
#include <QLocale>

DatasetModel::DatasetModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetModel::setDataset(Dataset *dataset)
{
    if (dataset == m_dataset)
        return;
    // The reset opens before the pointer changes, because rowCount() answers from the new dataset
    // as soon as it is assigned.
    beginResetModel();
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &Dataset::aboutToReset, this, &DatasetModel::beginResetModel);
        connect(m_dataset, &Dataset::reset, this, [this] {
            // The indexes are looked up again before the reset ends, since views may ask for data
            // as soon as endResetModel() signals them.
            resolveFields();
            endResetModel();
        });
        connect(m_dataset, &Dataset::aboutToAppend, this,
                [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        connect(m_dataset, &Dataset::appended, this, &DatasetModel::endInsertRows);
        connect(m_dataset, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_dataset = nullptr;
            // One -1 per column keeps the vector the same length as m_columns, the same result
            // resolveFields() gives without a dataset.
            m_fieldIndex.assign(m_columns.size(), -1);
            endResetModel();
        });
    }
    resolveFields();
    endResetModel();
}

void DatasetModel::setColumns(std::vector<DatasetColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // The mark is a position in the old column list, so it does not carry over to the new one.
    m_marked = -1;
    resolveFields();
    endResetModel();
}

void DatasetModel::setMarkedColumn(int column)
{
    if (column == m_marked)
        return;
    const int anterior = m_marked;
    m_marked = column;
    // Both the column losing the mark and the one gaining it are repainted. Going from -1 to 2
    // skips -1 and notifies column 2 alone.
    for (int cambiada : {anterior, column}) {
        if (cambiada < 0 || cambiada >= columnCount())
            continue;
        emit headerDataChanged(Qt::Horizontal, cambiada, cambiada);
        // With no rows the bottom index would be row -1, which is invalid, so just the header is
        // notified.
        if (rowCount() > 0)
            emit dataChanged(index(0, cambiada), index(rowCount() - 1, cambiada), {Qt::ForegroundRole});
    }
}

void DatasetModel::resolveFields()
{
    m_fieldIndex.clear();
    for (const DatasetColumn &columna : m_columns)
        m_fieldIndex.push_back(m_dataset ? m_dataset->columnIndex(columna.field) : -1);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children, hence 0.
    return parent.isValid() || !m_dataset ? 0 : m_dataset->count();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString DatasetModel::display(const QVariant &value, DatasetColumn::Format format) const
{
    // A null value shows as a blank cell; without this check a null amount would be formatted as
    // zero.
    if (value.isNull())
        return {};
    switch (format) {
    case DatasetColumn::Format::Money:
        return QLocale().toCurrencyString(value.toDouble());
    case DatasetColumn::Format::Date:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case DatasetColumn::Format::Decimal:
        return TextoDosDecimales(value.toDouble());
    case DatasetColumn::Format::Text:
        break;
    }
    return value.toString();
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid() || index.column() >= columnCount())
        return {};
    const auto columna = static_cast<std::size_t>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return display(m_dataset->valueAt(index.row(), m_fieldIndex[columna]), m_columns[columna].format);
    case Qt::TextAlignmentRole:
        return m_columns[columna].alignment.toInt();
    case Qt::ForegroundRole:
        if (index.column() == m_marked)
            return QBrush(Qt::blue);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range go to the base class, so the lookup below always has a
    // valid index.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const DatasetColumn &columna = m_columns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return columna.title;
    case Qt::TextAlignmentRole:
        return columna.titleAlignment.toInt();
    case Qt::FontRole:
        if (section == m_marked) {
            QFont negrita;
            negrita.setBold(true);
            return negrita;
        }
        return {};
    case Qt::ForegroundRole:
        if (section == m_marked)
            return QBrush(Qt::blue);
        return {};
    default:
        return {};
    }
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_dataset && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    // No insertion is announced here: the aboutToAppend and appended connections made in
    // setDataset() do that when the dataset signals them.
    if (!parent.isValid() && m_dataset)
        m_dataset->fetchMore();
}
