#include "RawPrinter.h"

#include "CupsRawSender.h"
#include "FlujoEscP.h"
#include "InstalledPrinters.h"
#include "PrinterError.h"

RawPrinter::RawPrinter(QString cola) : m_nombre(std::move(cola)) {}

RawPrinter::~RawPrinter() = default;

void RawPrinter::select(int indice)
{
    m_nombre = InstalledPrinters::nameAt(indice);
}

void RawPrinter::beginDocument()
{
    if (m_nombre.isEmpty())
        throw PrinterError(QStringLiteral("No hay ninguna impresora instalada."));
    // Checked before the page is built, as the painter's printer does, so that a
    // removed queue is told by name.
    if (!CupsRawSender::queueExists(m_nombre))
        throw PrinterError(QStringLiteral("La impresora %1 no esta disponible.").arg(m_nombre));
    m_flujo = std::make_unique<FlujoEscP>();
}

FlujoEscP &RawPrinter::flujo()
{
    if (!m_flujo)
        throw PrinterError(QStringLiteral("La impresion no fue comenzada."));
    return *m_flujo;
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
    m_flujo.reset();
    CupsRawSender::send(m_nombre, QStringLiteral("Comprobante"), bytes);
}
