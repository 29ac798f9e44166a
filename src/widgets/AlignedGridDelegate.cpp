#include "AlignedGridDelegate.h"

#include "AlignedGrid.h"

#include <QLineEdit>

AlignedGridDelegate::AlignedGridDelegate(AlignedGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void AlignedGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = m_grid->columnAlignment(index.column());
}

QWidget *AlignedGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(m_grid->columnAlignment(index.column()));
    m_grid->registerEditor(editor);
    return editor;
}
