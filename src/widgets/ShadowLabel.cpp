#include "ShadowLabel.h"

#include <QGraphicsDropShadowEffect>

ShadowLabel::ShadowLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    QFont letra = font();
    letra.setPointSize(14);
    letra.setBold(true);
    letra.setItalic(true);
    setFont(letra);
    setStyleSheet(QStringLiteral("color: rgb(188, 203, 154);"));
    auto *sombra = new QGraphicsDropShadowEffect(this);
    sombra->setOffset(3, 3);
    sombra->setBlurRadius(0);
    sombra->setColor(Qt::black);
    setGraphicsEffect(sombra);
}
