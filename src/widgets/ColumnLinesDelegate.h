#pragma once

#include <QStyledItemDelegate>

// Draws a cell and a line along its right edge: column lines without row lines.
class ColumnLinesDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
