#include "CaracteresDeTecla.h"

#include <QKeyEvent>

QString CaracteresDeTecla(const QKeyEvent &evento)
{
    const int tecla = evento.key();
    switch (tecla) {
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QString(QChar(13));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        break;
    }
    const Qt::KeyboardModifiers modificadores = evento.modifiers();
    // Control with a letter types the control character whatever text the platform attached to it.
    if ((modificadores & Qt::ControlModifier) && !(modificadores & Qt::AltModifier)) {
        if (tecla >= Qt::Key_A && tecla <= Qt::Key_Z)
            return QString(QChar(tecla - Qt::Key_A + 1));
        return {};
    }
    QString texto;
    for (const QChar caracter : evento.text())
        if (caracter.unicode() >= 32 && caracter.unicode() != 127)
            texto += caracter;
    return texto;
}
