#pragma once

#include <QColor>
#include <QDateEdit>

// A date field with a calendar button, written day/month/year.
class FechaEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit FechaEdit(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

private:
    QColor m_color{Qt::white};
};
