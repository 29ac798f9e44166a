#pragma once

#include <QPointer>
#include <QTableWidget>
#include <vector>

class QLineEdit;

// A grid of texts with a fixed number of columns and rows, a title row (the
// header, which never scrolls away) and cell editing, that draws and edits every
// cell of a column with the alignment set for that column. Numbers padded with
// blanks line up when the grid is given a monospaced font.
class AlignedGrid : public QTableWidget
{
    Q_OBJECT
public:
    AlignedGrid(int rows, int columns, QWidget *parent = nullptr);

    void setTitle(int column, const QString &title);
    QString title(int column) const;

    void setColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment columnAlignment(int column) const;

    // Rows are counted from 0 below the title row.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // Empties every cell; the titles stay.
    void clearCells();

    // The editor of the cell being edited, or null when none is.
    QLineEdit *editor() const;
    // The current cell's text; while it is being edited, the text typed so far.
    QString currentText() const;

signals:
    // A cell editor was opened: lets the window watch the keys typed into it.
    void editorOpened(QLineEdit *editor);

private:
    friend class AlignedGridDelegate;
    void registerEditor(QLineEdit *editor);

    std::vector<Qt::Alignment> m_alignment;
    QPointer<QLineEdit> m_editor;
};
