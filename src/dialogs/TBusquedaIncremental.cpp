#include "TBusquedaIncremental.h"

#include "Aplicacion.h"
#include "CaracteresDeTecla.h"
#include "CentrarVentana.h"
#include "DatasetGrid.h"
#include "DbError.h"
#include "TitleBand.h"
#include "TmFacturacion.h"
#include "WindowShadow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace {

constexpr char16_t Retroceso = 8;
constexpr char16_t Intro = 13;
constexpr char16_t ControlO = 15;
constexpr char16_t Escape = 27;

QLabel *panel(const QString &texto, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    etiqueta->setMargin(3);
    return etiqueta;
}

} // namespace

TBusquedaIncremental::TBusquedaIncremental(DescripcionBusqueda descripcion, QWidget *parent)
    : BorderlessDialog(parent), Titulo(new TitleBand(descripcion.titulo, this)),
      eTexto(panel(QString(), this)), DBGrid1(new DatasetGrid(this)), dsConsulta(DBGrid1->source()),
      FDescripcion(std::move(descripcion)), FCantidadOrdenes(static_cast<int>(FDescripcion.ordenes.size()))
{
    setWindowTitle(FDescripcion.titulo);
    QFont letra = eTexto->font();
    letra.setBold(true);
    eTexto->setFont(letra);
    eTexto->setFocusPolicy(Qt::NoFocus);

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(FDescripcion.columnas);
    DBGrid1->setRowLines(FDescripcion.lineasDeFila);
    DBGrid1->installEventFilter(this);

    auto *contenido = new QVBoxLayout;
    contenido->setContentsMargins(8, 8, 8, 8);
    contenido->setSpacing(6);
    contenido->addWidget(eTexto);
    contenido->addWidget(DBGrid1, 1);
    if (!FDescripcion.pie.isEmpty())
        contenido->addWidget(panel(FDescripcion.pie, this));
    body()->addWidget(Titulo);
    body()->addLayout(contenido, 1);

    int ancho = 0;
    for (const DatasetColumn &columna : FDescripcion.columnas)
        ancho += columna.width;
    // Room for the margins, the frame and the vertical scroll bar.
    resize(ancho + 16 + 24 + WindowShadow::Size, 420);
    setFocusProxy(DBGrid1);
}

Dataset *TBusquedaIncremental::Lista() const
{
    if (FDescripcion.listaPropia)
        return FDescripcion.listaPropia;
    return mFacturacion && FDescripcion.lista ? &(mFacturacion->*FDescripcion.lista) : nullptr;
}

void TBusquedaIncremental::showEvent(QShowEvent *event)
{
    BorderlessDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    try {
        FormShow();
    } catch (const DbError &error) {
        MostrarMensaje(error.message(), this);
        // The list could not be read: nothing can be chosen.
        QMetaObject::invokeMethod(
            this, [this] { done(-1); }, Qt::QueuedConnection);
    }
}

void TBusquedaIncremental::FormShow()
{
    FTexto.clear();
    MostrarTexto();
    // A list that no one needed before is read at its first showing (Marquel never
    // shows the articles); the lists read again at every showing are read below.
    if (Dataset *lista = Lista(); lista && !lista->isOpen() && !FDescripcion.refrescarAlMostrar)
        lista->open();
    DBGrid1->setDataset(Lista());
    FOrden = 1;
    AplicarOrden();
    if (FDescripcion.refrescarAlMostrar && Lista()) {
        // Rows stored since the last showing, here or at another station, are offered too.
        if (FDescripcion.actualizar) {
            (mFacturacion->*FDescripcion.actualizar)();
        } else {
            Lista()->close();
            Lista()->open();
        }
        Lista()->first();
    }
    DBGrid1->setFocus();
}

void TBusquedaIncremental::Preparar()
{
    Dataset *lista = Lista();
    if (!lista || !lista->isOpen() || FDescripcion.ordenes.empty())
        return;
    try {
        if (FDescripcion.actualizar)
            (mFacturacion->*FDescripcion.actualizar)();
        lista->setOrder(FDescripcion.ordenes.front().columna);
    } catch (const DbError &) {
        // Nothing is lost: the showing reads the list and says what failed.
    }
    ensurePolished();
    if (QLayout *disposicion = layout())
        disposicion->activate();
}

void TBusquedaIncremental::AplicarOrden()
{
    FTexto.clear();
    MostrarTexto();
    if (FOrden < 1 || FOrden > FCantidadOrdenes)
        return;
    const OrdenBusqueda &orden = FDescripcion.ordenes[static_cast<std::size_t>(FOrden - 1)];
    dsConsulta->setMarkedColumn(orden.columnaMarcada);
    if (Dataset *lista = Lista()) {
        lista->setOrder(orden.columna);
        lista->first();
    }
}

void TBusquedaIncremental::TextoBuscar()
{
    if (Dataset *lista = Lista())
        lista->locate(eTexto->text());
}

void TBusquedaIncremental::MostrarTexto()
{
    eTexto->setText(QLocale().toUpper(FTexto));
}

bool TBusquedaIncremental::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Tab neither leaves the list nor moves it: only Enter and Escape end the search.
        if (tecla->key() == Qt::Key_Tab)
            return true;
        const QString caracteres = CaracteresDeTecla(*tecla);
        // Keys that type nothing (arrows, page keys) move the grid as usual.
        if (caracteres.isEmpty())
            return false;
        for (const QChar caracter : caracteres)
            if (isVisible())
                DBGrid1KeyPress(caracter);
        return true;
    }
    return BorderlessDialog::eventFilter(watched, event);
}

void TBusquedaIncremental::DBGrid1KeyPress(QChar tecla)
{
    switch (tecla.unicode()) {
    case Retroceso:
        if (!FTexto.isEmpty())
            FTexto.chop(FTexto.size() >= 2 && FTexto.back().isLowSurrogate() ? 2 : 1);
        MostrarTexto();
        TextoBuscar();
        break;
    case Intro:
        done(1);
        break;
    case ControlO:
        if (FCantidadOrdenes < 2)
            break;
        FTexto.clear();
        FOrden = FOrden + 1 > FCantidadOrdenes ? 1 : FOrden + 1;
        AplicarOrden();
        break;
    case Escape:
        reject();
        break;
    default:
        if (tecla.unicode() < 32)
            break;
        FTexto += tecla;
        MostrarTexto();
        TextoBuscar();
        break;
    }
}

void TBusquedaIncremental::reject()
{
    FTexto.clear();
    MostrarTexto();
    TextoBuscar();
    done(-1);
}
