#include "FlatEdit.h"

#include "Utiles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>

FlatEdit::FlatEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(3, 1, 3, 1);
    setAutoFillBackground(true);
    applyColor();
    connect(this, &QLineEdit::textEdited, this, &FlatEdit::limpiarEdicion);
}

void FlatEdit::setNormalColor(const QColor &color)
{
    setColors(color, m_focus);
}

void FlatEdit::setFocusColor(const QColor &color)
{
    setColors(m_normal, color);
}

void FlatEdit::setColors(const QColor &normal, const QColor &focus)
{
    m_normal = normal;
    m_focus = focus;
    applyColor();
}

void FlatEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Reached by the keys, the base selects the text with the cursor at its end and
    // shows that end; the start of a text that does not fit says more (a salesperson's
    // number, the street): the same selection, with the cursor at the start.
    const Qt::FocusReason razon = event->reason();
    if ((razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason ||
         razon == Qt::ShortcutFocusReason) &&
        !text().isEmpty() && selectedText() == text())
        setSelection(static_cast<int>(text().size()), -static_cast<int>(text().size()));
    applyColor();
}

void FlatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyColor();
}

void FlatEdit::applyColor()
{
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, currentColor());
    setPalette(paleta);
}

void FlatEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    QPainter pintor(this);
    pintor.setPen(QColor(128, 128, 128));
    pintor.drawRect(rect().adjusted(0, 0, -1, -1));
}

QString FlatEdit::tomable(const QString &texto) const
{
    const qsizetype lugar = maxLength() - (text().size() - selectedText().size());
    return CortarEnCaracteres(TextoDeUnaLinea(texto), lugar);
}

void FlatEdit::escribir(const QString &texto)
{
    if (isReadOnly())
        return;
    insert(tomable(texto));
}

void FlatEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        escribir(QApplication::clipboard()->text());
        event->accept();
        return;
    }
    // The base would cut a character that does not fit in two, or take a control
    // character that came with the key.
    const QString texto = event->text();
    if (!(event->modifiers() & Qt::ControlModifier) && !TextoDeUnaLinea(texto).isEmpty() &&
        tomable(texto) != texto) {
        escribir(texto);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FlatEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString cometido = event->commitString();
    if (cometido.isEmpty() || tomable(cometido) == cometido) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent tomado(event->preeditString(), event->attributes());
    tomado.setCommitString(tomable(cometido), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&tomado);
}

void FlatEdit::contextMenuEvent(QContextMenuEvent *event)
{
    const QPointer<QMenu> menu = createStandardContextMenu();
    // The menu's paste takes the text as Control+V does; its entry is known by the
    // shortcut written after its text.
    const QString atajo =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *accion : menu->actions())
        if (accion->text().endsWith(atajo)) {
            disconnect(accion, &QAction::triggered, nullptr, nullptr);
            connect(accion, &QAction::triggered, this,
                    [this] { escribir(QApplication::clipboard()->text()); });
        }
    menu->exec(event->globalPos());
    delete menu;
}

// What reaches the field by another way (a drop, the selection pasted with the middle
// button) is cleaned once it is in.
void FlatEdit::limpiarEdicion(const QString &texto)
{
    const QString limpio = TextoDeUnaLinea(texto);
    if (limpio == texto)
        return;
    const auto cursor = TextoDeUnaLinea(texto.left(cursorPosition())).size();
    setText(limpio);
    setCursorPosition(static_cast<int>(cursor));
}
