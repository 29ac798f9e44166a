#pragma once

#include "Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

// One column that a grid shows of a dataset.
struct DatasetColumn
{
    enum class Format
    {
        Text,
        Money,
        // Day, month and year: 10/03/2026.
        Date,
        // Two decimals with the regional separator, no thousands separators: 108,90.
        Decimal
    };

    QString field;
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    Format format = Format::Text;
};

// The rows of a data module's Dataset as a table, read in place in the
// dataset's current order: nothing is copied, so ordering and locating stay the
// dataset's own O(n log n) and O(log n) work whatever the list's size. A list
// that fetches its rows as it is browsed grows as the view asks for more.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    void setColumns(std::vector<DatasetColumn> columns);
    const std::vector<DatasetColumn> &columns() const { return m_columns; }

    // The marked column draws its title bold and its title and cells in blue; -1 marks none.
    void setMarkedColumn(int column);
    int markedColumn() const { return m_marked; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void resolveFields();
    QString display(const QVariant &value, DatasetColumn::Format format) const;

    QPointer<Dataset> m_dataset;
    std::vector<DatasetColumn> m_columns;
    std::vector<int> m_fieldIndex; // dataset column of each shown column
    int m_marked = -1;
};
