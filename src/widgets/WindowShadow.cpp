#include "WindowShadow.h"

#include <QPainter>
#include <QWidget>

void WindowShadow::prepare(QWidget *window)
{
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
}

void WindowShadow::paint(QPainter &painter, const QRect &surface, const QColor &fill)
{
    // The shadow falls down and to the right; layers laid from the widest inwards
    // add up to a soft edge that darkens towards the window. The widest layer
    // still fits in the margin and leaves the corners beside the window clear.
    constexpr int desplazamiento = Size / 2 + 1;
    constexpr int radioMaximo = Size - desplazamiento;
    const QRect base = surface.translated(desplazamiento, desplazamiento);
    painter.setPen(Qt::NoPen);
    for (int radio = radioMaximo; radio >= 0; --radio) {
        painter.setBrush(QColor(0, 0, 0, 14));
        painter.drawRect(base.adjusted(-radio, -radio, radio, radio));
    }
    painter.fillRect(surface, fill);
}
