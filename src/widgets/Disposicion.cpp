/*
 * Builds small widgets at fixed positions and returns them ready to use. Each one is created under
 * the parent passed in, which owns it, so the returned pointers are for access and not for
 * deletion. Rows of radio buttons go through Botones(), which also fills the caller's array;
 * NumeroMarcado() later reads that same array to tell which button is checked.
 */
#include "Disposicion.h"

#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrillaTexto.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Disposicion {

QColor FondoPaneles()
{
    return {235, 235, 235};
}

QWidget *Panel(QWidget *padre, int alto)
{
    auto *nuevo = new QWidget(padre);
    nuevo->setFixedHeight(alto);
    // A plain child widget does not paint its Window colour by itself; without this the grey set
    // below would not show.
    nuevo->setAutoFillBackground(true);
    QPalette paleta = nuevo->palette();
    paleta.setColor(QPalette::Window, FondoPaneles());
    nuevo->setPalette(paleta);
    return nuevo;
}

QLabel *Etiqueta(QWidget *padre, const QString &texto, int x, int y, int ancho, Qt::Alignment alineacion)
{
    auto *nueva = Ubicar(new QLabel(texto, padre), x, y, ancho, 17);
    // Callers choose the horizontal alignment; vertical centring is always added.
    nueva->setAlignment(alineacion | Qt::AlignVCenter);
    return nueva;
}

FlatEdit *Texto(QWidget *padre, const char *nombre, int x, int y, int ancho)
{
    auto *campo = Ubicar(new FlatEdit(padre), x, y, ancho, 21);
    campo->setObjectName(QString::fromLatin1(nombre));
    return campo;
}

NumeroEdit *Numero(QWidget *padre, const char *nombre, NumeroEdit::Formato formato, int x, int y, int ancho,
                   int alto)
{
    auto *campo = Ubicar(new NumeroEdit(formato, padre), x, y, ancho, alto);
    campo->setObjectName(QString::fromLatin1(nombre));
    campo->setColor(FondoPaneles());
    return campo;
}

FlatPanel *Total(QWidget *padre, const char *nombre, int x, int y)
{
    auto *caption = Ubicar(new FlatPanel(QStringLiteral("0,00"), padre), x, y, 138, 20);
    caption->setObjectName(QString::fromLatin1(nombre));
    caption->setFont(GrillaTexto::FuenteFija());
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return caption;
}

void PintarFondo(QWidget *control, const QColor &color)
{
    control->setAutoFillBackground(true);
    QPalette paleta = control->palette();
    paleta.setColor(QPalette::Window, color);
    control->setPalette(paleta);
}

// Buttons count from 1 in array order: with the third of four checked the result is 3. A count of
// 0 also gives 1, so the result alone does not tell "first" from "none".
int NumeroMarcado(const QRadioButton *const *botones, int cantidad)
{
    for (int i = 0; i < cantidad; ++i)
        if (botones[i]->isChecked())
            return i + 1;
    return 1;
}

// The array at destino needs room for one pointer per title. They are written in title order,
// which makes NumeroMarcado() return the position of the title, and the buttons belong to the
// group.
void Botones(QGroupBox *grupo, std::initializer_list<const char *> titulos, QRadioButton **destino,
             Qt::Orientation orientacion)
{
    // The two branches of the conditional have different pointer types, so one is cast to the
    // common base for the expression to compile.
    QBoxLayout *disposicion = orientacion == Qt::Horizontal
                                  ? static_cast<QBoxLayout *>(new QHBoxLayout(grupo))
                                  : new QVBoxLayout(grupo);
    if (orientacion == Qt::Horizontal) {
        disposicion->setContentsMargins(4, 0, 2, 0);
        disposicion->setSpacing(0);
    } else {
        disposicion->setContentsMargins(6, 2, 4, 2);
        disposicion->setSpacing(2);
    }
    QList<QRadioButton *> botones;
    for (const char *titulo : titulos) {
        auto *boton = new QRadioButton(QString::fromLatin1(titulo), grupo);
        boton->setFocusPolicy(Qt::StrongFocus);
        // Readable when disabled, also on the focus and new-customer colours.
        QPalette paleta = boton->palette();
        paleta.setColor(QPalette::Disabled, QPalette::WindowText, QColor(48, 48, 48));
        paleta.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(48, 48, 48));
        boton->setPalette(paleta);
        disposicion->addWidget(boton);
        botones << boton;
        *destino++ = boton;
    }
    // Only a horizontal row shares the group's width among its buttons; stacked buttons each have
    // the full width.
    if (orientacion == Qt::Horizontal)
        AjustarLetra(grupo, botones);
}

// The group needs its layout and its final width before this runs, because the room is measured
// once at the start. With a contents width of 200, margins of 4 and 2 and no spacing, 194 pixels
// are available.
void AjustarLetra(QGroupBox *grupo, const QList<QRadioButton *> &botones)
{
    const QMargins margenes = grupo->layout()->contentsMargins();
    const int disponible = grupo->contentsRect().width() - margenes.left() - margenes.right() -
                           grupo->layout()->spacing() * static_cast<int>(botones.size() - 1);
    QFont letra = grupo->font();
    // Measured anew on each pass, since every setFont() below changes the buttons' size hints.
    auto necesario = [&botones] {
        int ancho = 0;
        for (const QRadioButton *boton : botones)
            ancho += boton->sizeHint().width();
        return ancho;
    };
    // Half a point at a time, down to 6 points: the smallest that still reads at the counter.
    while (necesario() > disponible && letra.pointSizeF() > 6) {
        letra.setPointSizeF(letra.pointSizeF() - 0.5);
        for (QRadioButton *boton : botones)
            boton->setFont(letra);
    }
}

} // namespace Disposicion
