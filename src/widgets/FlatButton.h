#pragma once

#include <QPushButton>

// A flat push button: a thin border, no bevel, a darker border while it has the focus.
class FlatButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FlatButton(const QString &text = QString(), QWidget *parent = nullptr);
};
