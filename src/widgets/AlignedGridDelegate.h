#pragma once

#include <QStyledItemDelegate>

class AlignedGrid;

// Draws and edits the cells of an AlignedGrid with their column's alignment.
class AlignedGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AlignedGridDelegate(AlignedGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    AlignedGrid *m_grid;
};
