#include "FechaEdit.h"

#include <QKeyEvent>

FechaEdit::FechaEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setColor(m_color);
}

void FechaEdit::setColor(const QColor &color)
{
    m_color = color;
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, color);
    setPalette(paleta);
}

void FechaEdit::setPuedeQuedarVacia(bool puede)
{
    m_puedeQuedarVacia = puede;
    // The lowest date stands for "no date" and shows as a blank.
    setMinimumDate(puede ? FechaCero() : QDate(1752, 9, 14));
    setSpecialValueText(puede ? QStringLiteral(" ") : QString());
}

void FechaEdit::vaciar()
{
    if (m_puedeQuedarVacia)
        setDate(FechaCero());
}

std::optional<QDate> FechaEdit::fecha() const
{
    if (vacia())
        return std::nullopt;
    return date();
}

void FechaEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_puedeQuedarVacia && event->key() == Qt::Key_Delete) {
        vaciar();
        event->accept();
        return;
    }
    // The blank of an empty field takes no digits: typing starts from a whole date.
    const QString texto = event->text();
    if (vacia() && !texto.isEmpty() && texto.at(0).isDigit()) {
        setDate(QDate::currentDate());
        setCurrentSection(QDateTimeEdit::DaySection);
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

bool FechaEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
