#pragma once

#include <QColor>
#include <QLabel>

// A flat panel that shows one caption; a click on it is reported.
class FlatPanel : public QLabel
{
    Q_OBJECT
public:
    explicit FlatPanel(const QString &caption = QString(), QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
};
