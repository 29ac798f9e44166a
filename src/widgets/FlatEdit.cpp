#include "FlatEdit.h"

#include <QPainter>

FlatEdit::FlatEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(3, 1, 3, 1);
    setAutoFillBackground(true);
    applyColor();
}

void FlatEdit::setNormalColor(const QColor &color)
{
    setColors(color, m_focus);
}

void FlatEdit::setFocusColor(const QColor &color)
{
    setColors(m_normal, color);
}

void FlatEdit::setColors(const QColor &normal, const QColor &focus)
{
    m_normal = normal;
    m_focus = focus;
    applyColor();
}

void FlatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    applyColor();
}

void FlatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyColor();
}

void FlatEdit::applyColor()
{
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, currentColor());
    setPalette(paleta);
}

void FlatEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter pintor(this);
    pintor.setPen(QColor(128, 128, 128));
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}
