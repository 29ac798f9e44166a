#include "AlignedGrid.h"

#include "AlignedGridDelegate.h"

#include <QHeaderView>
#include <QLineEdit>

AlignedGrid::AlignedGrid(int rows, int columns, QWidget *parent)
    : QTableWidget(rows, columns, parent),
      m_alignment(static_cast<std::size_t>(columns), Qt::AlignLeft | Qt::AlignVCenter)
{
    setItemDelegate(new AlignedGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTextElideMode(Qt::ElideNone);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < columns; ++column)
        setHorizontalHeaderItem(column, new QTableWidgetItem());
}

void AlignedGrid::setTitle(int column, const QString &title)
{
    if (QTableWidgetItem *titulo = horizontalHeaderItem(column))
        titulo->setText(title);
}

QString AlignedGrid::title(int column) const
{
    const QTableWidgetItem *titulo = horizontalHeaderItem(column);
    return titulo ? titulo->text() : QString();
}

void AlignedGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_alignment.size())
        return;
    m_alignment[static_cast<std::size_t>(column)] = alignment;
    if (QTableWidgetItem *titulo = horizontalHeaderItem(column))
        titulo->setTextAlignment(alignment);
    viewport()->update();
}

Qt::Alignment AlignedGrid::columnAlignment(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_alignment.size())
        return Qt::AlignLeft | Qt::AlignVCenter;
    return m_alignment[static_cast<std::size_t>(column)];
}

QString AlignedGrid::cellText(int row, int column) const
{
    const QTableWidgetItem *celda = item(row, column);
    return celda ? celda->text() : QString();
}

void AlignedGrid::setCellText(int row, int column, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem *celda = item(row, column))
        celda->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

void AlignedGrid::clearCells()
{
    clearContents();
}

QLineEdit *AlignedGrid::editor() const
{
    return state() == QAbstractItemView::EditingState ? m_editor.data() : nullptr;
}

QString AlignedGrid::currentText() const
{
    if (const QLineEdit *abierto = editor())
        return abierto->text();
    return cellText(currentRow(), currentColumn());
}

void AlignedGrid::registerEditor(QLineEdit *editor)
{
    m_editor = editor;
    emit editorOpened(editor);
}
