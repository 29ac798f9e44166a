#pragma once

#include "DatasetModel.h"

#include <QTableView>

class Dataset;

// A read-only grid over a data module's Dataset that keeps the grid's selected
// row and the dataset's cursor together: moving either moves the other. Whole
// rows are selected, and the selection shows even without the focus.
class DatasetGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DatasetGrid(QWidget *parent = nullptr);

    DatasetModel *source() const { return m_source; }
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_source->dataset(); }
    // Columns shown, with their widths.
    void setColumns(std::vector<DatasetColumn> columns);
    // Row lines besides the column lines.
    void setRowLines(bool shown);
    // One cell selected instead of the whole row.
    void setCellSelection(bool cell);

protected:
    // Ctrl+End goes to the last row of the list, reading first the rows still unread.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followDataset(int position);
    void moveDataset(const QModelIndex &current);

    DatasetModel *m_source;
    bool m_following = false;
};
