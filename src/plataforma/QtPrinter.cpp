#include "QtPrinter.h"

#include "InstalledPrinters.h"
#include "PrinterError.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// Device units of the dot-matrix printers: 1/120 inch.
constexpr double UnidadesPorPulgada = 120.0;

int caracteresPorPulgada(const QString &nombreFuente)
{
    static const QRegularExpression paso(QStringLiteral("(\\d+)\\s*cpi"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto encontrado = paso.match(nombreFuente);
    const int cpi = encontrado.hasMatch() ? encontrado.captured(1).toInt() : 0;
    return cpi > 0 ? cpi : 12;
}

QFont fuenteDePasoFijo()
{
    QFont fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(fuente).fixedPitch())
        return fuente;
    const QStringList familias = QFontDatabase::families();
    for (const QString &familia : familias)
        if (QFontDatabase::isFixedPitch(familia))
            return QFont(familia);
    return fuente;
}

} // namespace

QtPrinter::QtPrinter() = default;

QtPrinter::QtPrinter(QString archivoPdf) : m_archivoPdf(std::move(archivoPdf)) {}

QtPrinter::~QtPrinter()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void QtPrinter::select(int indice)
{
    m_nombre = InstalledPrinters::nameAt(indice);
    m_seleccionada = true;
}

QString QtPrinter::nombreImpresora() const
{
    return m_seleccionada ? m_nombre : InstalledPrinters::defaultName();
}

void QtPrinter::beginDocument()
{
    const QString nombre = nombreImpresora();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setDocName(QStringLiteral("Comprobante"));
    if (!m_archivoPdf.isEmpty()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_archivoPdf);
        m_printer->setPageSize(QPageSize(QPageSize::Letter));
        // A PDF has no unprintable edge: the form is measured from the page's corner.
        m_printer->setFullPage(true);
    } else {
        if (nombre.isEmpty())
            throw PrinterError(QStringLiteral("No hay ninguna impresora instalada."));
        m_printer->setPrinterName(nombre);
        if (!m_printer->isValid() || m_printer->printerName() != nombre)
            throw PrinterError(QStringLiteral("La impresora %1 no esta disponible.").arg(nombre));
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        throw PrinterError(QStringLiteral("No se pudo comenzar la impresion en %1.")
                               .arg(m_archivoPdf.isEmpty() ? nombre : m_archivoPdf));
    }
}

QFont QtPrinter::fuenteDe(const QString &nombre)
{
    const auto guardada = m_fuentes.constFind(nombre);
    if (guardada != m_fuentes.constEnd())
        return *guardada;
    QFont fuente =
        QFontDatabase::families().contains(nombre, Qt::CaseInsensitive) ? QFont(nombre) : fuenteDePasoFijo();
    // Sized so that one character takes 1/cpi inch on this device.
    constexpr double Muestra = 10.0;
    fuente.setPointSizeF(Muestra);
    const double avance = QFontMetricsF(fuente, m_printer.get()).horizontalAdvance(QLatin1Char('0'));
    const double objetivo = m_printer->resolution() / static_cast<double>(caracteresPorPulgada(nombre));
    if (avance > 0)
        fuente.setPointSizeF(Muestra * objetivo / avance);
    m_fuentes.insert(nombre, fuente);
    return fuente;
}

void QtPrinter::setFont(const QString &nombre)
{
    if (!m_painter)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    m_painter->setFont(fuenteDe(nombre));
}

void QtPrinter::drawText(int x, int y, const QString &texto)
{
    if (!m_painter)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    if (texto.isEmpty())
        return;
    const double escala = m_printer->resolution() / UnidadesPorPulgada;
    // The point is the text's top-left corner; Qt draws from the baseline.
    const QPointF punto(x * escala, y * escala + QFontMetricsF(m_painter->font(), m_printer.get()).ascent());
    m_painter->drawText(punto, texto);
}

void QtPrinter::endDocument()
{
    if (!m_painter)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    const bool terminado = m_painter->end();
    m_painter.reset();
    m_printer.reset();
    if (!terminado)
        throw PrinterError(QStringLiteral("No se pudo terminar la impresion en %1.").arg(nombreImpresora()));
}
