#include "FlatButton.h"

FlatButton::FlatButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setMinimumSize(75, 25);
    setStyleSheet(QStringLiteral("FlatButton { background: rgb(235, 235, 235); border: 1px solid rgb(128, "
                                 "128, 128); padding: 3px 12px; }"
                                 "FlatButton:hover { background: rgb(245, 245, 245); }"
                                 "FlatButton:focus { border: 2px solid rgb(0, 0, 128); }"
                                 "FlatButton:pressed { background: rgb(212, 208, 200); }"
                                 "FlatButton:disabled { color: rgb(128, 128, 128); }"));
}
