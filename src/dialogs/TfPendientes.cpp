#include "TfPendientes.h"

#include "Aplicacion.h"
#include "CentrarVentana.h"
#include "ComprobantesPendientes.h"
#include "DbError.h"
#include "TitleBand.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The summary's colours: a warning the operator should not miss, an error that stops authorizing.
const QString EstiloAviso = u"QLabel { background: rgb(255, 236, 150); color: black; padding: 2px; }"_s;
const QString EstiloError = u"QLabel { background: rgb(128, 0, 0); color: white; padding: 2px; }"_s;

QLabel *Pie(const QString &texto, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    etiqueta->setMargin(3);
    return etiqueta;
}

QString Importe(qint64 centavos)
{
    return QLocale(QLocale::Spanish, QLocale::Argentina)
        .toString(static_cast<double>(centavos) / 100, 'f', 2);
}

QString Plazo(const FilaPendiente &f)
{
    if (!f.limite.isValid())
        return QString();
    const QString dia = f.limite.date().toString(u"dd/MM/yyyy"_s);
    return f.segundosRestantes > 0
               ? u"hasta el %1 (quedan %2)"_s.arg(dia, ComprobantesPendientes::Plazo(f.segundosRestantes))
               : u"vencio el %1"_s.arg(dia);
}

QString Respuesta(const FilaPendiente &f)
{
    if (f.codigo.isEmpty())
        return f.mensaje;
    return u"[%1] %2"_s.arg(f.codigo, f.mensaje);
}

} // namespace

TfPendientes::TfPendientes(QWidget *parent)
    : BorderlessDialog(parent), Titulo(new TitleBand(u"comprobantes pendientes"_s, this)),
      Resumen(new QVBoxLayout), Lista(new QTableWidget(this)), Progreso(Pie(QString(), this)),
      Pedido(new QDialog(this)), tPedido(new QPlainTextEdit(Pedido))
{
    setWindowTitle(u"Comprobantes pendientes"_s);
    Lista->setObjectName(u"Lista"_s);
    Progreso->setObjectName(u"Progreso"_s);
    Lista->setColumnCount(10);
    Lista->setHorizontalHeaderLabels({u"Comprobante"_s, u"Letra"_s, u"Pto.Vta."_s, u"Numero"_s, u"Fecha"_s,
                                      u"Cliente"_s, u"Total"_s, u"Estado"_s, u"Respuesta de ARCA"_s,
                                      u"Plazo para informar"_s});
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->setTabKeyNavigation(false);
    Lista->verticalHeader()->hide();
    Lista->horizontalHeader()->setStretchLastSection(true);
    for (const auto &[columna, ancho] :
         {std::pair{0, 120}, {1, 40}, {2, 60}, {3, 80}, {4, 80}, {5, 170}, {6, 90}, {7, 120}, {8, 220}})
        Lista->setColumnWidth(columna, ancho);
    Lista->installEventFilter(this);

    Resumen->setContentsMargins(0, 0, 0, 0);
    Resumen->setSpacing(2);
    auto *contenido = new QVBoxLayout;
    contenido->setContentsMargins(8, 8, 8, 8);
    contenido->setSpacing(6);
    contenido->addLayout(Resumen);
    contenido->addWidget(Lista, 1);
    contenido->addWidget(Progreso);
    contenido->addWidget(Pie(u"<Enter> Reintentar  <V> Ver pedido  <Escape> Cierra"_s, this));
    body()->addWidget(Titulo);
    body()->addLayout(contenido, 1);
    resize(1120, 480);
    setFocusProxy(Lista);

    Pedido->setWindowTitle(u"Pedido a ARCA"_s);
    Pedido->setModal(true);
    tPedido->setObjectName(u"tPedido"_s);
    tPedido->setReadOnly(true);
    tPedido->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fija = tPedido->font();
    fija.setFamily(u"DejaVu Sans Mono"_s);
    fija.setStyleHint(QFont::Monospace);
    tPedido->setFont(fija);
    auto *cuerpoPedido = new QVBoxLayout(Pedido);
    cuerpoPedido->addWidget(tPedido, 1);
    cuerpoPedido->addWidget(Pie(u"<Escape> Cierra"_s, Pedido));
    Pedido->resize(720, 520);
}

void TfPendientes::Preparar(ComprobantesPendientes *pendientes, Imprimir imprimir)
{
    FPendientes = pendientes;
    FImprimir = std::move(imprimir);
}

void TfPendientes::showEvent(QShowEvent *event)
{
    BorderlessDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CentrarEnPantalla(this);
    Progreso->clear();
    Refrescar();
    Lista->setFocus();
}

void TfPendientes::Refrescar()
{
    MostrarResumen();
    MostrarLista();
}

void TfPendientes::MostrarResumen()
{
    while (QLayoutItem *item = Resumen->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<LineaResumen> lineas = FPendientes ? FPendientes->Resumen() : QList<LineaResumen>{};
    for (const LineaResumen &linea : lineas) {
        auto *etiqueta = new QLabel(linea.texto, this);
        etiqueta->setObjectName(u"Resumen"_s);
        etiqueta->setWordWrap(true);
        if (linea.nivel == LineaResumen::Nivel::Aviso)
            etiqueta->setStyleSheet(EstiloAviso);
        else if (linea.nivel == LineaResumen::Nivel::Error)
            etiqueta->setStyleSheet(EstiloError);
        Resumen->addWidget(etiqueta);
    }
}

void TfPendientes::MostrarLista()
{
    const int antes = Lista->currentRow();
    FFilas.clear();
    try {
        if (FPendientes)
            FFilas = FPendientes->Lista();
    } catch (const DbError &error) {
        Progreso->setText(u"No se pudo leer la lista de comprobantes pendientes: "_s + error.message());
    }
    Lista->clearContents();
    Lista->setRowCount(static_cast<int>(FFilas.size()));
    for (int fila = 0; fila < FFilas.size(); ++fila) {
        const FilaPendiente &f = FFilas[fila];
        const QStringList textos{f.tipo.isEmpty() ? f.descripcion : f.tipo,
                                 f.letra,
                                 QString::number(f.ptoVta),
                                 f.numero ? u"%1"_s.arg(f.numero, 8, 10, QLatin1Char('0')) : QString(),
                                 f.fecha.isValid() ? f.fecha.toString(u"dd/MM/yyyy"_s) : QString(),
                                 f.cliente,
                                 f.idComprobante ? Importe(f.totalCentavos) : QString(),
                                 f.estado,
                                 Respuesta(f),
                                 Plazo(f)};
        for (int columna = 0; columna < textos.size(); ++columna) {
            auto *celda = new QTableWidgetItem(textos[columna]);
            if (columna == 2 || columna == 3 || columna == 6)
                celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (columna == 8)
                celda->setToolTip(textos[columna]);
            Lista->setItem(fila, columna, celda);
        }
    }
    if (!FFilas.isEmpty())
        Lista->setCurrentCell(std::clamp(antes, 0, static_cast<int>(FFilas.size()) - 1), 0);
    else if (Progreso->text().isEmpty())
        Progreso->setText(u"No hay comprobantes pendientes."_s);
}

void TfPendientes::Avanzar(const QString &paso)
{
    Progreso->setText(paso);
    Progreso->repaint();
}

void TfPendientes::Reintentar()
{
    const int fila = Lista->currentRow();
    if (!FPendientes || fila < 0 || fila >= FFilas.size())
        return;
    const ReintentoPendiente r =
        FPendientes->Reintentar(FFilas[fila], [this](const QString &paso) { Avanzar(paso); });
    Progreso->clear();
    MostrarMensaje(r.mensaje, this);
    if (!r.autorizados.isEmpty() && FImprimir)
        FImprimir(r.autorizados);
    Refrescar();
}

void TfPendientes::VerPedido()
{
    const int fila = Lista->currentRow();
    if (!FPendientes || fila < 0 || fila >= FFilas.size())
        return;
    QString pedido;
    try {
        pedido = FPendientes->Pedido(FFilas[fila]);
    } catch (const DbError &error) {
        MostrarMensaje(u"No se pudo leer el pedido del comprobante: "_s + error.message(), this);
        return;
    }
    if (pedido.isEmpty()) {
        MostrarMensaje(u"La %1 no tiene un pedido guardado."_s.arg(FFilas[fila].descripcion), this);
        return;
    }
    Pedido->setWindowTitle(u"Pedido a ARCA: %1"_s.arg(FFilas[fila].descripcion));
    tPedido->setPlainText(pedido);
    tPedido->setFocus();
    Pedido->exec();
}

bool TfPendientes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Lista && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Reintentar();
            return true;
        }
        if (tecla == Qt::Key_V) {
            VerPedido();
            return true;
        }
    }
    return BorderlessDialog::eventFilter(watched, event);
}
