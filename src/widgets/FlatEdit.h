#pragma once

#include <QColor>
#include <QLineEdit>

// A flat one-line edit field with a thin border whose background shows whether
// it has the focus: one colour without focus, another with it.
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

private:
    void applyColor();

    QColor m_normal = defaultNormalColor();
    QColor m_focus = defaultFocusColor();
};
