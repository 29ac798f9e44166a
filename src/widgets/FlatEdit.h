#pragma once

#include <QColor>
#include <QLineEdit>

// A text field whose background tells whether it has the focus: one colour
// without focus, another with it.
class FlatEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FlatEdit(QWidget *parent = nullptr);

    QColor colorNormal() const { return m_normal; }
    QColor colorFoco() const { return m_foco; }
    void setColores(const QColor &normal, const QColor &foco);
    void setColorFoco(const QColor &foco);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void pintar();

    QColor m_normal{Qt::white};
    QColor m_foco{Qt::white};
};
