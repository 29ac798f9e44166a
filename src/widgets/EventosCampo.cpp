#include "EventosCampo.h"

#include "CaracteresDeTecla.h"
#include "Valida.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

EventosCampo::EventosCampo(QWidget *campo) : QObject(campo), m_dentro(campo->hasFocus())
{
    campo->installEventFilter(this);
}

EventosCampo *EventosCampo::de(QWidget *campo)
{
    if (auto *eventos = campo->findChild<EventosCampo *>(QString(), Qt::FindDirectChildrenOnly))
        return eventos;
    return new EventosCampo(campo);
}

namespace {
// Focus that comes and goes with another window (a modal dialog, a popup) is not
// the operator entering or leaving the field.
bool porActivacion(const QFocusEvent &evento)
{
    return evento.reason() == Qt::ActiveWindowFocusReason || evento.reason() == Qt::PopupFocusReason;
}
} // namespace

bool EventosCampo::eventFilter(QObject *objeto, QEvent *evento)
{
    auto *campo = static_cast<QWidget *>(objeto);
    switch (evento->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // The field settles its own focus state first, so that a handler may move the focus on.
        const bool sale = evento->type() == QEvent::FocusOut;
        const bool propio = !porActivacion(*static_cast<QFocusEvent *>(evento));
        if (m_reenviando)
            return false;
        m_reenviando = true;
        QCoreApplication::sendEvent(campo, evento);
        m_reenviando = false;
        const bool estaba = m_dentro;
        m_dentro = !sale;
        if (propio) {
            if (!sale)
                emit Enter();
            else if (estaba)
                emit Exit();
        }
        return true;
    }
    case QEvent::KeyPress:
        return teclaAbajo(campo, static_cast<QKeyEvent *>(evento));
    default:
        return false;
    }
}

bool EventosCampo::teclaAbajo(QWidget *campo, QKeyEvent *evento)
{
    int tecla = evento->key();
    emit KeyDown(&tecla, evento->modifiers());
    if (tecla == 0)
        return true;
    // A field takes one character per key.
    const QString tipeados = CaracteresDeTecla(*evento);
    if (tipeados.isEmpty())
        return false;
    const QChar tipeado = tipeados.front();
    QChar caracter = tipeado;
    emit KeyPress(&caracter);
    if (caracter == tipeado)
        return false;
    if (caracter.unicode() >= 32)
        if (auto *edicion = qobject_cast<QLineEdit *>(campo))
            edicion->insert(QString(caracter));
    return true;
}
