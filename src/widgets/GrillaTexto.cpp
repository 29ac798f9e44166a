#include "GrillaTexto.h"

#include "CaracteresDeTecla.h"
#include "Utiles.h"

#include <algorithm>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

GrillaTexto::GrillaTexto(int columnas, int filas, QWidget *parent) : QTableWidget(filas, columnas, parent)
{
    setFont(FuenteFija());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    for (int col = 0; col < columnas; ++col) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(QString()));
        for (int row = 0; row < filas; ++row)
            setItem(row, col, new QTableWidgetItem(QString()));
    }
    setCurrentCell(0, 0);
}

QFont GrillaTexto::FuenteFija()
{
    QFont fuente(QStringLiteral("Courier New"), 8);
    fuente.setStyleHint(QFont::TypeWriter);
    fuente.setFixedPitch(true);
    if (QFontInfo(fuente).fixedPitch())
        return fuente;
    QFont sistema = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    sistema.setPointSize(8);
    return sistema;
}

QString GrillaTexto::Cells(int col, int row) const
{
    const QTableWidgetItem *celda = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return celda ? celda->text() : QString();
}

void GrillaTexto::setCells(int col, int row, const QString &texto)
{
    QTableWidgetItem *celda = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    if (celda)
        celda->setText(texto);
}

void GrillaTexto::setLargoMaximo(int col, int largo)
{
    if (col < 0 || col >= columnCount())
        return;
    if (m_largos.size() < columnCount())
        m_largos.resize(columnCount());
    m_largos[col] = largo;
}

void GrillaTexto::setCol(int col)
{
    mover(Row(), col);
}

void GrillaTexto::setRow(int row)
{
    mover(row, Col());
}

void GrillaTexto::mover(int row, int col)
{
    if (row < 1 || row > filas() || col < 0 || col >= columnCount())
        return;
    m_editando = false;
    setCurrentCell(row - 1, col);
    viewport()->update();
}

void GrillaTexto::BorrarFila(int row)
{
    for (int r = row; r < filas(); ++r)
        for (int col = 0; col < columnCount(); ++col)
            setCells(col, r, Cells(col, r + 1));
    for (int col = 0; col < columnCount(); ++col)
        setCells(col, filas(), QString());
    m_editando = false;
}

void GrillaTexto::Vaciar()
{
    for (int row = 1; row <= filas(); ++row)
        for (int col = 0; col < columnCount(); ++col)
            setCells(col, row, QString());
    mover(1, 0);
}

void GrillaTexto::keyPressEvent(QKeyEvent *event)
{
    int tecla = event->key();
    emit KeyDown(&tecla, event->modifiers());
    if (tecla == 0)
        return;
    // A cell takes one character per key: one that is written with two code units
    // (an emoji) goes whole, unless the handler puts another in its place.
    if (const QString tipeados = CaracteresDeTecla(*event); !tipeados.isEmpty()) {
        const QChar tipeado = tipeados.front();
        QChar caracter = tipeado;
        emit KeyPress(&caracter);
        const bool par = tipeados.size() > 1 && tipeado.isHighSurrogate() && tipeados.at(1).isLowSurrogate();
        escribir(caracter == tipeado && par ? tipeados.left(2) : QString(caracter));
        return;
    }
    // Only the arrows move the cursor: the lines fill from the top, one after the other.
    switch (tecla) {
    case Qt::Key_Up:
        mover(Row() - 1, Col());
        break;
    case Qt::Key_Down:
        mover(Row() + 1, Col());
        break;
    case Qt::Key_Left:
        mover(Row(), Col() - 1);
        break;
    case Qt::Key_Right:
        mover(Row(), Col() + 1);
        break;
    default:
        event->ignore();
        break;
    }
}

void GrillaTexto::escribir(const QString &caracter)
{
    const bool retroceso = caracter == QString(QChar(8));
    // Control characters and halves of a character are never seen in a cell.
    if (!retroceso && TextoDeUnaLinea(caracter).isEmpty())
        return;
    QString texto = m_editando ? Cells(Col(), Row()) : QString();
    const int largo = Col() < m_largos.size() ? m_largos.at(Col()) : 0;
    if (retroceso) {
        // The last character as the reader sees it goes, never half of it.
        QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texto);
        limites.toEnd();
        texto.truncate(std::max<qsizetype>(limites.toPreviousBoundary(), 0));
    } else if (largo > 0 && texto.size() + caracter.size() > largo) {
        return;
    } else {
        texto += caracter;
    }
    m_editando = true;
    setCells(Col(), Row(), texto);
    viewport()->update();
}

void GrillaTexto::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    m_editando = true;
    viewport()->update();
}

void GrillaTexto::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_editando = false;
    viewport()->update();
}

void GrillaTexto::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableWidget::currentChanged(current, previous);
    m_editando = false;
}

// The cell being edited shows a frame and the caret after its text.
void GrillaTexto::paintEvent(QPaintEvent *event)
{
    QTableWidget::paintEvent(event);
    const QTableWidgetItem *celda = currentItem();
    if (!m_editando || !celda || !hasFocus())
        return;
    const QRect area = visualItemRect(celda);
    QPainter pintor(viewport());
    pintor.fillRect(area.adjusted(1, 1, -1, -1), palette().color(QPalette::Base));
    pintor.setPen(palette().color(QPalette::Text));
    pintor.setFont(font());
    const QRect texto = area.adjusted(3, 0, -3, 0);
    pintor.drawText(texto, Qt::AlignLeft | Qt::AlignVCenter, celda->text());
    const int x = texto.left() + pintor.fontMetrics().horizontalAdvance(celda->text());
    pintor.drawLine(x, area.top() + 3, x, area.bottom() - 3);
    pintor.drawRect(area.adjusted(0, 0, -1, -1));
}
