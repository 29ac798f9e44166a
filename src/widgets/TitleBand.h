#pragma once

#include <QColor>
#include <QWidget>

class ShadowLabel;
class QPushButton;

// The band across the top of every window: a coloured field with a darker lower
// strip, the shadowed title and, for main windows, the close button.
class TitleBand : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBand(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    ShadowLabel *titleLabel() const { return m_title; }
    // Adds the close button ("Cerrar") at the right end and returns it.
    QPushButton *addCloseButton();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    ShadowLabel *m_title;
    QPoint m_dragOffset;
    QColor m_color{0x3a, 0x4a, 0x5e};
    QColor m_strip{124, 148, 175};
};
