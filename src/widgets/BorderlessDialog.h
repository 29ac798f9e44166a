#pragma once

#include <QDialog>

class QVBoxLayout;

// A modal window without a frame, with a drop shadow, a white surface and a
// vertical body where the subclass lays its title band and controls.
class BorderlessDialog : public QDialog
{
    Q_OBJECT
public:
    explicit BorderlessDialog(QWidget *parent = nullptr);

protected:
    QVBoxLayout *body() const { return m_body; }
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
};
