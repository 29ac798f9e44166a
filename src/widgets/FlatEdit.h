#pragma once

#include <QColor>
#include <QLineEdit>

// A flat one-line edit field with a thin border whose background shows whether
// it has the focus: one colour without focus, another with it. What is typed or
// pasted into it loses its control characters (a tab or a line break could not be
// seen in one line) and is cut to the field's length between whole characters.
class FlatEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FlatEdit(QWidget *parent = nullptr);

    // Light colours close to the ones of the desktop the operators know.
    static QColor defaultNormalColor() { return {235, 235, 235}; }
    static QColor defaultFocusColor() { return {212, 208, 200}; }

    QColor normalColor() const { return m_normal; }
    QColor focusColor() const { return m_focus; }
    void setNormalColor(const QColor &color);
    void setFocusColor(const QColor &color);
    void setColors(const QColor &normal, const QColor &focus);
    // The background shown now.
    QColor currentColor() const { return hasFocus() ? m_focus : m_normal; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyColor();
    // The text as the field takes it: clean, and within the room the field has left.
    QString tomable(const QString &texto) const;
    void escribir(const QString &texto);
    void limpiarEdicion(const QString &texto);

    QColor m_normal = defaultNormalColor();
    QColor m_focus = defaultFocusColor();
};
