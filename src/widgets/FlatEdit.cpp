#include "FlatEdit.h"

FlatEdit::FlatEdit(QWidget *parent) : QLineEdit(parent)
{
    pintar();
}

void FlatEdit::setColores(const QColor &normal, const QColor &foco)
{
    m_normal = normal;
    m_foco = foco;
    pintar();
}

void FlatEdit::setColorFoco(const QColor &foco)
{
    setColores(m_normal, foco);
}

void FlatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    pintar();
}

void FlatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    pintar();
}

void FlatEdit::pintar()
{
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, hasFocus() ? m_foco : m_normal);
    setPalette(paleta);
}
