#pragma once

#include <QLabel>

// A title label whose text carries a soft drop shadow.
class ShadowLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ShadowLabel(const QString &text = QString(), QWidget *parent = nullptr);
};
