#pragma once

// Every caption of a window whole: the text of each label, button, radio button
// and group title fits the width the control has, in the font it is drawn with.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace CaptionsEnteros {

inline QString nombre(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Width the caption needs beyond what the control offers; 0 or less when it fits.
inline int exceso(const QWidget *w)
{
    if (const auto *etiqueta = qobject_cast<const QLabel *>(w)) {
        if (etiqueta->wordWrap() || etiqueta->text().isEmpty() || !etiqueta->pixmap().isNull())
            return 0;
        const int margen = 2 * etiqueta->margin() + qMax(0, etiqueta->indent());
        return etiqueta->fontMetrics().horizontalAdvance(etiqueta->text()) + margen -
               etiqueta->contentsRect().width();
    }
    if (const auto *boton = qobject_cast<const QRadioButton *>(w)) {
        if (boton->text().isEmpty())
            return 0;
        QStyleOptionButton opcion;
        opcion.initFrom(boton);
        opcion.text = boton->text();
        const QSize texto = boton->fontMetrics().size(Qt::TextShowMnemonic, boton->text());
        const QSize necesario =
            boton->style()->sizeFromContents(QStyle::CT_RadioButton, &opcion, texto, boton);
        return necesario.width() - boton->width();
    }
    if (const auto *boton = qobject_cast<const QPushButton *>(w)) {
        if (boton->text().isEmpty())
            return 0;
        // The text and the bevel's margins; the platform's minimum button width does not count.
        const int margen = 2 * boton->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, boton);
        return boton->fontMetrics().horizontalAdvance(boton->text()) + margen - boton->width();
    }
    if (const auto *grupo = qobject_cast<const QGroupBox *>(w)) {
        if (grupo->title().isEmpty())
            return 0;
        return grupo->fontMetrics().horizontalAdvance(grupo->title()) + 16 - grupo->width();
    }
    return 0;
}

// The controls of a window (shown or not) whose captions do not fit, as "name: text (+n px)".
inline QStringList cortados(const QWidget *ventana)
{
    QStringList faltan;
    for (const QWidget *w : ventana->findChildren<QWidget *>()) {
        if (w->isHidden() && !w->isVisibleTo(ventana) && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            continue; // never shown (the hidden print fields and the like)
        const int sobra = exceso(w);
        if (sobra > 0) {
            QString texto;
            if (const auto *etiqueta = qobject_cast<const QLabel *>(w))
                texto = etiqueta->text();
            else if (const auto *boton = qobject_cast<const QAbstractButton *>(w))
                texto = boton->text();
            else if (const auto *grupo = qobject_cast<const QGroupBox *>(w))
                texto = grupo->title();
            faltan << QStringLiteral("%1: \"%2\" (+%3 px)").arg(nombre(w), texto).arg(sobra);
        }
    }
    return faltan;
}

} // namespace CaptionsEnteros
