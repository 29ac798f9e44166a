#pragma once

#include <optional>
#include <QColor>
#include <QDateEdit>

// A date field with a calendar button, written day/month/year. A field that may
// stay empty shows nothing while it holds no date; Delete empties it, and the
// first digit typed into an empty field starts from today's date, day first.
// Digits fill the part under the cursor, two for the day and the month, four for
// the year, and a "/" (or "." or "-") closes a part early. What is typed stays as
// typed: a day the month does not have is never turned into another date. The
// field is not left while its text is no date: the operator reads why and mends it.
class FechaEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit FechaEdit(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The date an empty field reports: 30/12/1899.
    static QDate FechaCero() { return {1899, 12, 30}; }
    void setPuedeQuedarVacia(bool puede);
    bool vacia() const { return m_puedeQuedarVacia && date() == FechaCero(); }
    void vaciar();
    // The date held; empty when the field holds none.
    std::optional<QDate> fecha() const;
    // Why the text shown is no date the field takes, in the operator's words; empty
    // when it is one, or when the field is empty.
    QString rechazo() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Tab goes to the next field of the window, not to the next part of the date.
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void tipear(QChar caracter);
    void mostrarTexto(const QString &texto);
    void seleccionarParte(int parte, bool entera);
    void rechazar();

    QColor m_color{Qt::white};
    bool m_puedeQuedarVacia = false;
    // The digits typed so far into one part of the date, and the text they left:
    // typing goes on in that part while the text is still that one.
    QString m_tecleado;
    int m_parteTecleada = -1;
    QString m_textoTecleado;
    bool m_rechazando = false;
    bool m_clicsRetenidos = false;
};
