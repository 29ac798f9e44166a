#include "PlatformPrinter.h"

#include "SystemPrinter.h"

namespace {
PlatformPrinter::Factory &fabricaActual()
{
    static PlatformPrinter::Factory fabrica;
    return fabrica;
}
} // namespace

std::unique_ptr<PlatformPrinter> PlatformPrinter::create()
{
    if (fabricaActual())
        return fabricaActual()();
    return std::make_unique<SystemPrinter>();
}

void PlatformPrinter::setFactory(Factory fabrica)
{
    fabricaActual() = std::move(fabrica);
}
