/*
 * Keeps a table view's current row and a Dataset's position in step. Moves of the dataset arrive
 * through positionChanged in followDataset(), and row changes in the view arrive through
 * currentRowChanged in moveDataset(). Each of the two sets m_following while it works, so the
 * signal it provokes on the other side is dropped instead of looping back. The model in between
 * supplies the cells and the row count.
 */
#include "DatasetGrid.h"

#include "ColumnLinesDelegate.h"
#include "Dataset.h"

#include <QHeaderView>
#include <QKeyEvent>

DatasetGrid::DatasetGrid(QWidget *parent) : QTableView(parent), m_source(new DatasetModel(this))
{
    setModel(m_source);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setRowLines(false);

    QPalette paleta = palette();
    for (QPalette::ColorRole rol : {QPalette::Highlight, QPalette::HighlightedText})
        paleta.setColor(QPalette::Inactive, rol, paleta.color(QPalette::Active, rol));
    setPalette(paleta);

    // setModel() gives the view a new selection model, so this connection has to come after it and
    // would be lost with another setModel() call.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { moveDataset(current); });
}

void DatasetGrid::setDataset(Dataset *dataset)
{
    // Disconnecting first also keeps a repeated call with the same dataset from connecting
    // followDataset() twice.
    if (Dataset *anterior = m_source->dataset())
        disconnect(anterior, nullptr, this, nullptr);
    m_source->setDataset(dataset);
    if (dataset) {
        connect(dataset, &Dataset::positionChanged, this, &DatasetGrid::followDataset);
        followDataset(dataset->position());
    }
}

void DatasetGrid::setColumns(std::vector<DatasetColumn> columns)
{
    m_source->setColumns(std::move(columns));
    // Widths go in after the model has its columns, because the header ignores a width for a
    // section it does not have yet.
    for (int columna = 0; columna < m_source->columnCount(); ++columna)
        setColumnWidth(columna, m_source->columns()[static_cast<std::size_t>(columna)].width);
}

void DatasetGrid::setRowLines(bool shown)
{
    setShowGrid(shown);
    // setItemDelegate() does not delete the delegate it replaces, so the old one is released here,
    // but only when this grid is its parent.
    QAbstractItemDelegate *anterior = itemDelegate();
    if (shown)
        setItemDelegate(new QStyledItemDelegate(this));
    else
        setItemDelegate(new ColumnLinesDelegate(this));
    if (anterior && anterior->parent() == this)
        anterior->deleteLater();
}

void DatasetGrid::setCellSelection(bool cell)
{
    setSelectionBehavior(cell ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void DatasetGrid::keyPressEvent(QKeyEvent *event)
{
    // The view only goes as far as the rows read; a list read in pages reads the rest first.
    if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier))
        if (Dataset *lista = dataset())
            lista->fetchRest();
    QTableView::keyPressEvent(event);
}

void DatasetGrid::followDataset(int position)
{
    if (m_following)
        return;
    m_following = true;
    // An empty dataset lands in the else branch: position 0 is not below a row count of 0, so the
    // selection is cleared.
    if (position < m_source->rowCount()) {
        // The current column is kept while the row moves; with no current index column() is -1,
        // which becomes column 0.
        const QModelIndex fila = m_source->index(position, std::max(currentIndex().column(), 0));
        QItemSelectionModel::SelectionFlags seleccion = QItemSelectionModel::ClearAndSelect;
        if (selectionBehavior() == QAbstractItemView::SelectRows)
            seleccion |= QItemSelectionModel::Rows;
        selectionModel()->setCurrentIndex(fila, seleccion);
        scrollTo(fila);
    } else {
        selectionModel()->clear();
    }
    m_following = false;
}

void DatasetGrid::moveDataset(const QModelIndex &current)
{
    Dataset *lista = m_source->dataset();
    // An invalid index, as when the selection is cleared, leaves the dataset's position alone.
    if (m_following || !lista || !current.isValid())
        return;
    m_following = true;
    lista->setPosition(current.row());
    m_following = false;
}
