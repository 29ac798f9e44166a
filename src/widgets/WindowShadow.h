#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

// The drop shadow of the borderless windows. The window keeps a transparent
// margin on its right and lower edges and paints a soft dark fringe there, so
// no graphics effect has to re-render the whole window on every repaint.
class WindowShadow
{
public:
    static constexpr int Size = 8;

    // Makes a top-level widget borderless and see-through outside its surface.
    static void prepare(QWidget *window);
    // The part of a window of that size that holds its contents.
    static QRect surface(const QRect &window) { return window.adjusted(0, 0, -Size, -Size); }
    // Fills the surface and paints the shadow beside and below it.
    static void paint(QPainter &painter, const QRect &surface, const QColor &fill);
};
