// The layout of the annulment window: its four bands, the header it shares with
// the voucher window, the lists and the "Anulacion" panel.
#include "DatasetGrid.h"
#include "Disposicion.h"
#include "FechaEdit.h"
#include "FlatButton.h"
#include "FlatEdit.h"
#include "NumeroEdit.h"
#include "TfFacturacion.h"
#include "TitleBand.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Marquel {

using namespace Disposicion;

namespace {

// Makes a date field that may stay empty, so the operator isn't forced to give either end of the
// period. The position is in the parent's own coordinates and the size is fixed at 89 by 21. The
// object name repeats the member's name.
FechaEdit *fecha(QWidget *padre, const char *nombre, int x, int y)
{
    auto *campo = Ubicar(new FechaEdit(padre), x, y, 89, 21);
    campo->setObjectName(QString::fromLatin1(nombre));
    campo->setColor(FondoPaneles());
    campo->setPuedeQuedarVacia(true);
    return campo;
}

// Places a radio button by coordinates. Qt makes sibling radio buttons exclude each other by
// default, so the parent passed here decides which buttons form one choice.
QRadioButton *radio(QWidget *padre, const char *nombre, const QString &titulo, int x, int y, int ancho,
                    int alto)
{
    auto *boton = Ubicar(new QRadioButton(titulo, padre), x, y, ancho, alto);
    boton->setObjectName(QString::fromLatin1(nombre));
    boton->setFocusPolicy(Qt::StrongFocus);
    return boton;
}

// Both push buttons of the window, "Filtro" and "Confirma", come from here, so they share one size
// and one answer to Enter.
FlatButton *boton(QWidget *padre, const char *nombre, const QString &titulo, int x, int y)
{
    auto *nuevo = Ubicar(new FlatButton(titulo, padre), x, y, 105, 27);
    nuevo->setObjectName(QString::fromLatin1(nombre));
    // Enter on a focused button presses it.
    nuevo->setAutoDefault(true);
    return nuevo;
}

} // namespace

// Builds the bands from top to bottom and then fills them. The bands come first because the later
// steps use Panel1 and Panel2 as parents, and OrdenDeCampos comes last because it reads the
// pointers that the other steps set.
void TfFacturacion::CrearControles()
{
    QVBoxLayout *bandas = CrearBandas();
    Panel1 = Panel(this, 173);
    bandas->addWidget(Panel1);
    auto *listas = new QWidget(this);
    listas->setFixedHeight(127);
    bandas->addWidget(listas);
    Panel2 = Panel(this, 143);
    bandas->addWidget(Panel2);
    CrearEncabezado();
    CrearOperaciones();
    CrearListas(listas);
    CrearPie();
    OrdenDeCampos();
}

// CrearCabecera puts the shared customer header on Panel1, and OrdenDeCampos later takes that
// header's fields through Cabecera(). The date captions start at 714 and are 44 wide, so they end
// at 758, two pixels before the fields at 760.
void TfFacturacion::CrearEncabezado()
{
    CrearCabecera(CabeceraCliente::Uso::Consulta, Panel1);

    Etiqueta(Panel1, QStringLiteral("Desde:"), 714, 8, 44, Qt::AlignRight);
    eFecha = fecha(Panel1, "eFecha", 760, 6);
    Etiqueta(Panel1, QStringLiteral("Hasta:"), 714, 40, 44, Qt::AlignRight);
    eFechaH = fecha(Panel1, "eFechaH", 760, 38);
    FlatButton3 = boton(Panel1, "FlatButton3", QStringLiteral("Filtro"), 749, 70);
}

void TfFacturacion::CrearOperaciones()
{
    // This frame runs from 52 to 333 and "Comprobante a reeimprimir" starts at 352, so widening
    // either one has only 19 pixels to use.
    fltgrpbx2 = Ubicar(new QGroupBox(QStringLiteral("Operaciones"), Panel1), 52, 110, 281, 47);
    fltgrpbx2->setObjectName(QStringLiteral("fltgrpbx2"));
    // Laid out inside the frame, so that a button filled with the focus colour never covers its line.
    auto *operaciones = new QHBoxLayout(fltgrpbx2);
    operaciones->setContentsMargins(4, 0, 4, 2);
    operaciones->setSpacing(4);
    rb1 = new QRadioButton(QStringLiteral("Anulacion"), fltgrpbx2);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("Anulacion y Reeimprecion"), fltgrpbx2);
    rb2->setObjectName(QStringLiteral("rb2"));
    for (QRadioButton *operacion : {rb1, rb2}) {
        operacion->setFocusPolicy(Qt::StrongFocus);
        operacion->setAutoFillBackground(true);
        // A button fills with the palette's button colour; these show the window's focus colour.
        operacion->setBackgroundRole(QPalette::Window);
        operaciones->addWidget(operacion);
    }
    // The stretch takes the spare width, which keeps the two operations together at the left of
    // the frame.
    operaciones->addStretch();

    GroupBox2 = Ubicar(new QGroupBox(QStringLiteral("Comprobante a reeimprimir"), Panel1), 352, 111, 217, 47);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The letters get a parent of their own, so choosing A or B never unchecks rb1 or rb2, which
    // exclude each other inside fltgrpbx2.
    Panel1AB = Ubicar(new QWidget(GroupBox2), 6, 22, 70, 21);
    Panel1AB->setObjectName(QStringLiteral("Panel1AB"));
    Panel1AB->setAutoFillBackground(true);
    // The two letters share the 70 pixels of Panel1AB: A takes 1 to 35 and B takes 35 to 69.
    xA = radio(Panel1AB, "xA", QStringLiteral("A"), 1, 2, 34, 17);
    xB = radio(Panel1AB, "xB", QStringLiteral("B"), 35, 2, 34, 17);
    xSucursal = Numero(GroupBox2, "xSucursal", NumeroEdit::Formato::Entero, 77, 22, 36);
    xNroFactura = Numero(GroupBox2, "xNroFactura", NumeroEdit::Formato::Entero, 121, 22, 88);
    // Only "Anulacion y Reeimprecion" opens them.
    for (QWidget *reemision : std::initializer_list<QWidget *>{Panel1AB, xA, xB, xSucursal, xNroFactura})
        reemision->setEnabled(false);
}

// Puts the invoices and the lines of one invoice side by side with no margin or gap. `banda` must
// not have a layout yet, since the new one is installed on it.
void TfFacturacion::CrearListas(QWidget *banda)
{
    auto *disposicion = new QHBoxLayout(banda);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->setSpacing(0);
    const Qt::Alignment izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
    using Formato = DatasetColumn::Format;

    DBGrid1 = new DatasetGrid(banda);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Fixed, so only the lines grid changes with the window's width. It matches the 537 of the
    // "Anulacion" frame in the band below.
    DBGrid1->setFixedWidth(537);
    // FECHA spells out its left alignment because the format comes after both alignments in the
    // list and can't be given without them. NUMERO and RAZONSOCIAL leave the rest to the column's
    // defaults.
    DBGrid1->setColumns(
        {{QStringLiteral("FECHA"), QStringLiteral("FECHA"), 72, izquierda, izquierda, Formato::Date},
         {QStringLiteral("NUMERO"), QStringLiteral("NUMERO"), 96},
         {QStringLiteral("RAZONSOCIAL"), QStringLiteral("RAZONSOCIAL"), 220},
         {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 64, derecha, derecha, Formato::Decimal}});
    disposicion->addWidget(DBGrid1);

    DBGrid2 = new DatasetGrid(banda);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setCellSelection(true);
    DBGrid2->setColumns(
        {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO"), 64},
         {QStringLiteral("DETALLE"), QStringLiteral("DETALLE"), 121},
         {QStringLiteral("CANTIDAD"), QStringLiteral("CANTIDAD"), 64, derecha, derecha},
         {QStringLiteral("COSTO"), QStringLiteral("COSTO"), 64, derecha, derecha, Formato::Decimal}});
    // The stretch of 1 gives this grid all the width that DBGrid1's fixed 537 leaves.
    disposicion->addWidget(DBGrid2, 1);
}

// Panel4 fills the first 123 pixels of Panel2 with the picked invoice's data and "Confirma"; the
// status line goes under it.
void TfFacturacion::CrearPie()
{
    Panel4 = Ubicar(new QWidget(Panel2), 0, 0, 965, 123);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    GroupBox1 = Ubicar(new QGroupBox(QStringLiteral("Anulacion"), Panel4), 8, 4, 537, 112);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    const Qt::Alignment derecha = Qt::AlignRight;
    // Holds the addresses of the label members, so the loop below sets the members themselves. The
    // three arrays are matched by position: a new row needs an entry in each, in the same place,
    // and a higher loop limit.
    QLabel **valores[] = {&anulaFec, &anulaNro, &anulaRS, &anulaImp};
    const char *const titulos[] = {"Fecha:", "Numero:", "Razon Social:", "Importe:"};
    const char *const nombres[] = {"anulaFec", "anulaNro", "anulaRS", "anulaImp"};
    for (int fila = 0; fila < 4; ++fila) {
        // Rows are 21 pixels apart: 22, 43, 64 and 85. A fifth would start at 106, too low for a
        // frame 112 high.
        const int y = 22 + fila * 21;
        Etiqueta(GroupBox1, QString::fromLatin1(titulos[fila]), 8, y, 90, derecha);
        *valores[fila] = Etiqueta(GroupBox1, QString(), 106, y, 420);
        (*valores[fila])->setObjectName(QString::fromLatin1(nombres[fila]));
    }
    bClose1 = boton(Panel4, "bClose1", QStringLiteral("Confirma"), 661, 46);

    // Its parent is Panel2 and not Panel4, because it starts at 123, just where Panel4 ends. The
    // electronic annulment writes its progress here.
    Panel3 = CrearLineaDeEstado(Panel2, 123, 965);
}

// Tab and Enter follow this order; the window skips what cannot take part at the moment.
void TfFacturacion::OrdenDeCampos()
{
    // The header must already exist, as its fields are read through this pointer without a check.
    const CabeceraCliente *cabecera = Cabecera();
    // "Confirma" comes right after the invoice list, so an operator who has picked an invoice
    // reaches it without passing through the lines in DBGrid2.
    const QList<QWidget *> orden{cabecera->RazonSocial(),
                                 cabecera->Sucursal(),
                                 cabecera->NroFactura(),
                                 eFecha,
                                 eFechaH,
                                 FlatButton3,
                                 rb1,
                                 rb2,
                                 xA,
                                 xB,
                                 xSucursal,
                                 xNroFactura,
                                 DBGrid1,
                                 bClose1,
                                 DBGrid2};
    // Each call places one widget after the one before it, so the pairs must be linked from first
    // to last. It starts at 1 because it reads the previous entry: 15 widgets make 14 links.
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

} // namespace Marquel
