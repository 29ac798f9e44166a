#pragma once

#include <optional>
#include <QColor>
#include <QLineEdit>

// A field that holds a number. It takes digits, one decimal separator (either
// "," or "." types the regional one) and a leading minus, as its kind allows,
// and shows its value in the kind's format while it has no focus. It is typed
// without thousands separators: a second separator, a third decimal after a "."
// (1.234), or a pasted text that is no number of its kind is refused with a message
// instead of being dropped or cut without a word. A third decimal after "," is
// refused quietly: the field shows two.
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

    // Why a text is no number of this field's kind, in the operator's words; empty
    // when it is one or on its way to one ("", "-", "12,").
    QString rechazoTexto(const QString &texto) const;

signals:
    // The value changed, typed or set.
    void valorCambiado(double valor);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString textoConTecleado(const QString &tecleado) const;
    std::optional<QString> rechazoTecla(QChar caracter) const;
    void pegar(const QString &pegado);
    void avisar(const QString &mensaje);
    void leerTexto(const QString &texto);
    void mostrar();
    QString textoEdicion() const;
    QString textoVista() const;

    Formato m_formato;
    double m_valor = 0;
    QColor m_color{Qt::white};
    // The text last taken, put back when an edit brings one the field refuses.
    QString m_textoTomado;
    // The decimal separator was typed with the key that is not the regional one.
    bool m_separadorConOtraTecla = false;
};
