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

QtPrinter::QtPrinter(QString archivoPdf) : FArchivoPdf(std::move(archivoPdf)) {}

QtPrinter::~QtPrinter()
{
    if (FPainter && FPainter->isActive())
        FPainter->end();
}

void QtPrinter::select(int indice)
{
    FNombre = InstalledPrinters::nameAt(indice);
    FSeleccionada = true;
}

QString QtPrinter::nombreImpresora() const
{
    return FSeleccionada ? FNombre : InstalledPrinters::defaultName();
}

void QtPrinter::beginDocument()
{
    const QString nombre = nombreImpresora();
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setDocName(QStringLiteral("Comprobante"));
    if (!FArchivoPdf.isEmpty()) {
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setOutputFileName(FArchivoPdf);
        FPrinter->setPageSize(QPageSize(QPageSize::Letter));
        // A PDF has no unprintable edge: the form is measured from the page's corner.
        FPrinter->setFullPage(true);
    } else {
        if (nombre.isEmpty())
            throw PrinterError(QStringLiteral("No hay ninguna impresora instalada."));
        FPrinter->setPrinterName(nombre);
        if (!FPrinter->isValid() || FPrinter->printerName() != nombre)
            throw PrinterError(QStringLiteral("La impresora %1 no esta disponible.").arg(nombre));
    }
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(FPrinter.get())) {
        FPainter.reset();
        throw PrinterError(QStringLiteral("No se pudo comenzar la impresion en %1.")
                               .arg(FArchivoPdf.isEmpty() ? nombre : FArchivoPdf));
    }
}

QFont QtPrinter::fuenteDe(const QString &nombre)
{
    const auto guardada = FFuentes.constFind(nombre);
    if (guardada != FFuentes.constEnd())
        return *guardada;
    QFont fuente =
        QFontDatabase::families().contains(nombre, Qt::CaseInsensitive) ? QFont(nombre) : fuenteDePasoFijo();
    // Sized so that one character takes 1/cpi inch on this device.
    constexpr double Muestra = 10.0;
    fuente.setPointSizeF(Muestra);
    const double avance = QFontMetricsF(fuente, FPrinter.get()).horizontalAdvance(QLatin1Char('0'));
    const double objetivo = FPrinter->resolution() / static_cast<double>(caracteresPorPulgada(nombre));
    if (avance > 0)
        fuente.setPointSizeF(Muestra * objetivo / avance);
    FFuentes.insert(nombre, fuente);
    return fuente;
}

void QtPrinter::setFont(const QString &nombre)
{
    if (!FPainter)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    FPainter->setFont(fuenteDe(nombre));
}

void QtPrinter::drawText(int x, int y, const QString &texto)
{
    if (!FPainter)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    if (texto.isEmpty())
        return;
    const double escala = FPrinter->resolution() / UnidadesPorPulgada;
    // The point is the text's top-left corner; Qt draws from the baseline.
    const QPointF punto(x * escala, y * escala + QFontMetricsF(FPainter->font(), FPrinter.get()).ascent());
    FPainter->drawText(punto, texto);
}

void QtPrinter::endDocument()
{
    if (!FPainter)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    const bool terminado = FPainter->end();
    FPainter.reset();
    FPrinter.reset();
    if (!terminado)
        throw PrinterError(QStringLiteral("No se pudo terminar la impresion en %1.").arg(nombreImpresora()));
}
