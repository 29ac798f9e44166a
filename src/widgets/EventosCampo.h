#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// The events of a field as the windows handle them: entering and leaving it by
// the operator's doing (not by another window taking or giving back the
// activation), the key going down, and the character it types. A handler
// discards a key by setting it to 0; a character set to 0 or to the refused
// code is not typed.
class EventosCampo : public QObject
{
    Q_OBJECT
public:
    // The events of a field; made on first use and owned by the field.
    static EventosCampo *de(QWidget *campo);

signals:
    void Enter();
    void Exit();
    void KeyDown(int *key, Qt::KeyboardModifiers modificadores);
    void KeyPress(QChar *key);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    explicit EventosCampo(QWidget *campo);
    bool teclaAbajo(QWidget *campo, QKeyEvent *evento);

    bool m_reenviando = false;
    // Whether the field holds the focus: a field that the focus passed over on its
    // way elsewhere was never entered, and is not left either.
    bool m_dentro = false;
};
