#include "RawPrinter.h"

#include "CupsRawSender.h"
#include "FlujoEscP.h"
#include "InstalledPrinters.h"
#include "PrinterError.h"

RawPrinter::RawPrinter(QString cola) : FNombre(std::move(cola)) {}

RawPrinter::~RawPrinter() = default;

void RawPrinter::select(int indice)
{
    FNombre = InstalledPrinters::nameAt(indice);
}

void RawPrinter::beginDocument()
{
    if (FNombre.isEmpty())
        throw PrinterError(QStringLiteral("No hay ninguna impresora instalada."));
    // Checked before the page is built, as the painter's printer does, so that a
    // removed queue is told by name.
    if (!CupsRawSender::queueExists(FNombre))
        throw PrinterError(QStringLiteral("La impresora %1 no esta disponible.").arg(FNombre));
    FFlujo = std::make_unique<FlujoEscP>();
}

FlujoEscP &RawPrinter::flujo()
{
    if (!FFlujo)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    return *FFlujo;
}

void RawPrinter::setFont(const QString &nombre)
{
    flujo().fuente(nombre);
}

void RawPrinter::drawText(int x, int y, const QString &texto)
{
    flujo().texto(x, y, texto);
}

void RawPrinter::endDocument()
{
    const QByteArray bytes = flujo().bytes();
    FFlujo.reset();
    CupsRawSender::send(FNombre, QStringLiteral("Comprobante"), bytes);
}
