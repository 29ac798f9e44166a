#include "BorderlessDialog.h"

#include "WindowShadow.h"

#include <QPainter>
#include <QVBoxLayout>

BorderlessDialog::BorderlessDialog(QWidget *parent) : QDialog(parent), m_body(new QVBoxLayout(this))
{
    WindowShadow::prepare(this);
    setModal(true);
    m_body->setContentsMargins(0, 0, WindowShadow::Size, WindowShadow::Size);
    m_body->setSpacing(0);
}

void BorderlessDialog::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    WindowShadow::paint(pintor, WindowShadow::surface(rect()), Qt::white);
}
