#include "SystemPrinter.h"

#include "AsignacionImpresoras.h"
#include "InstalledPrinters.h"
#include "QtPrinter.h"
#include "RawPrinter.h"

SystemPrinter::SystemPrinter() = default;

SystemPrinter::~SystemPrinter() = default;

void SystemPrinter::select(int indice)
{
    const QString nombre = InstalledPrinters::nameAt(indice);
    if (!nombre.isEmpty() && AsignacionImpresoras().enTexto(nombre)) {
        m_impresora = std::make_unique<RawPrinter>(nombre);
    } else {
        m_impresora = std::make_unique<QtPrinter>();
        m_impresora->select(indice);
    }
}

PlatformPrinter &SystemPrinter::elegida()
{
    if (!m_impresora)
        select(-1);
    return *m_impresora;
}

void SystemPrinter::beginDocument()
{
    elegida().beginDocument();
}

void SystemPrinter::setFont(const QString &nombre)
{
    elegida().setFont(nombre);
}

void SystemPrinter::drawText(int x, int y, const QString &texto)
{
    elegida().drawText(x, y, texto);
}

void SystemPrinter::endDocument()
{
    elegida().endDocument();
}
