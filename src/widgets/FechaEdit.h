#pragma once

#include <optional>
#include <QColor>
#include <QDateEdit>

// A date field with a calendar button, written day/month/year. A field that may
// stay empty shows nothing while it holds no date; Delete empties it, and the
// first digit typed into an empty field starts from today's date, day first.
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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes to the next field of the window, not to the next part of the date.
    bool focusNextPrevChild(bool next) override;

private:
    QColor m_color{Qt::white};
    bool m_puedeQuedarVacia = false;
};
