#include "FechaEdit.h"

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
