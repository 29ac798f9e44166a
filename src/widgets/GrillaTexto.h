#pragma once

#include <QTableWidget>

// A grid of text cells with a title row, edited in place from the keyboard.
// Row 0 is the title row; rows 1 to filas() hold the data. Every key first goes
// to KeyDown, where a handler may discard it (set it to 0); a key that types a
// character then goes to KeyPress, where the handler may discard or change the
// character before the cell takes it. The first character typed into a cell
// replaces its text, the following ones are added to it, and Backspace removes
// the last one; the cell always holds the text typed so far.
class GrillaTexto : public QTableWidget
{
    Q_OBJECT
public:
    GrillaTexto(int columnas, int filas, QWidget *parent = nullptr);

    // "Courier New" 8 points, or the system's fixed-pitch font where it is missing.
    static QFont FuenteFija();

    int filas() const { return rowCount(); }
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString &texto);

    int Col() const { return currentColumn(); }
    int Row() const { return currentRow() + 1; }
    void setCol(int col);
    void setRow(int row);
    bool EditorMode() const { return m_editando; }
    // The cells of a column take no character beyond this length; 0 is no limit.
    void setLargoMaximo(int col, int largo);

    // Every row below a row moves up by one; the last row is left empty.
    void BorrarFila(int row);
    // Empties every data cell and puts the cursor on column 0 of row 1.
    void Vaciar();

signals:
    void KeyDown(int *key, Qt::KeyboardModifiers modificadores);
    void KeyPress(QChar *key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void escribir(const QString &caracter);
    void mover(int row, int col);

    bool m_editando = false;
    QList<int> m_largos;
};
