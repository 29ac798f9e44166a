#include "InstalledPrinters.h"

#include <QPrinterInfo>

namespace {
struct Fixed
{
    std::optional<QStringList> names;
    QString defaultName;
};
Fixed &fixed()
{
    static Fixed instance;
    return instance;
}
} // namespace

QStringList InstalledPrinters::names()
{
    if (fixed().names)
        return *fixed().names;
    return QPrinterInfo::availablePrinterNames();
}

QString InstalledPrinters::defaultName()
{
    if (fixed().names)
        return fixed().defaultName;
    return QPrinterInfo::defaultPrinterName();
}

void InstalledPrinters::setFixed(std::optional<QStringList> names, const QString &defaultName)
{
    fixed().names = std::move(names);
    fixed().defaultName = defaultName;
}
