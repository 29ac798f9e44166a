#pragma once

#include <QColor>
#include <QLineEdit>

// A field that holds a number. It takes digits, one decimal separator (either
// "," or "." types the regional one) and a leading minus, as its kind allows,
// and shows its value in the kind's format while it has no focus.
class NumeroEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Formato
    {
        // Whole number of at most nine digits, no sign.
        Entero,
        // Up to two decimals, without thousands separators: 10, 10,5.
        Decimal,
        // Thousands separators and two decimals: 1.234,50.
        Moneda
    };

    explicit NumeroEdit(Formato formato, QWidget *parent = nullptr);

    double value() const { return m_valor; }
    // The value without its decimals.
    qint64 valorEntero() const { return static_cast<qint64>(m_valor); }
    void setValue(double valor);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    // The value changed, typed or set.
    void valorCambiado(double valor);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool admite(QChar caracter) const;
    void leerTexto(const QString &texto);
    void mostrar();
    QString textoEdicion() const;
    QString textoVista() const;

    Formato m_formato;
    double m_valor = 0;
    QColor m_color{Qt::white};
};
