#pragma once

#include "NumeroEdit.h"

#include <initializer_list>
#include <QList>
#include <QString>

class FlatEdit;
class FlatPanel;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

// The building blocks both voucher windows lay themselves out with: grey bands,
// captions, fields and totals panels at fixed places, and rows of radio buttons.
namespace Disposicion {

// The background of the bands and of the fields without focus.
QColor FondoPaneles();

// A band of the window's height, filled with the panels' grey.
QWidget *Panel(QWidget *padre, int alto);

template <class Control> Control *Ubicar(Control *control, int x, int y, int ancho, int alto)
{
    control->setGeometry(x, y, ancho, alto);
    return control;
}

QLabel *Etiqueta(QWidget *padre, const QString &texto, int x, int y, int ancho,
                 Qt::Alignment alineacion = Qt::AlignLeft);
FlatEdit *Texto(QWidget *padre, const char *nombre, int x, int y, int ancho);
NumeroEdit *Numero(QWidget *padre, const char *nombre, NumeroEdit::Formato formato, int x, int y, int ancho,
                   int alto = 21);
// A right-aligned totals panel in the fixed-pitch font.
FlatPanel *Total(QWidget *padre, const char *nombre, int x, int y);
// A row of radio buttons in a group; only the checked one takes the focus order.
// A row laid out across the group takes a smaller letter where the captions would not fit otherwise.
void Botones(QGroupBox *grupo, std::initializer_list<const char *> titulos, QRadioButton **destino,
             Qt::Orientation orientacion);
// A widget's own background in a colour, as the focus and new-customer colours show it.
void PintarFondo(QWidget *control, const QColor &color);
// Number, from 1, of the checked button of a row; 1 when none is.
int NumeroMarcado(const QRadioButton *const *botones, int cantidad);
// The buttons' letter made smaller until their captions fit the group side by side.
void AjustarLetra(QGroupBox *grupo, const QList<QRadioButton *> &botones);

} // namespace Disposicion
