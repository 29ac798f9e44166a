#include "TitleBand.h"

#include "ShadowLabel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int AltoBanda = 36;
constexpr int AltoFranja = 12;
} // namespace

TitleBand::TitleBand(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(new ShadowLabel(title, this))
{
    setFixedHeight(AltoBanda);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 2, 4, AltoFranja);
    layout->addWidget(m_title);
    layout->addStretch();
}

void TitleBand::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TitleBand::title() const
{
    return m_title->text();
}

QPushButton *TitleBand::addCloseButton()
{
    auto *boton = new QPushButton(QStringLiteral("x"), this);
    boton->setObjectName(QStringLiteral("Cerrar"));
    boton->setToolTip(QStringLiteral("Cerrar"));
    boton->setFixedSize(16, 16);
    boton->setFocusPolicy(Qt::NoFocus);
    boton->setStyleSheet(
        QStringLiteral("QPushButton { color: white; font-weight: bold; border: 1px solid white;"
                       " padding: 0; } QPushButton:hover { background: #c03030; }"));
    static_cast<QHBoxLayout *>(layout())->addWidget(boton, 0, Qt::AlignTop);
    return boton;
}

void TitleBand::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.fillRect(0, 0, width(), height() - AltoFranja, m_color);
    pintor.fillRect(0, height() - AltoFranja, width(), AltoFranja, m_strip);
}

// A borderless window moves by its band.
void TitleBand::mousePressEvent(QMouseEvent *event)
{
    m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void TitleBand::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
}
