#pragma once

#include <functional>
#include <memory>
#include <QString>

// The platform's printer as the voucher print uses it. Points are in 1/120 inch
// from the top-left corner of the printable area: the device units of the
// dot-matrix printers the forms were laid out for (12 columns of 10 units per
// inch, 6 lines of 20 units). Failures throw PrinterError.
class PlatformPrinter
{
public:
    virtual ~PlatformPrinter() = default;

    // Position in the list of installed printers; -1 (any negative) is the default printer.
    virtual void select(int indice) = 0;
    virtual void beginDocument() = 0;
    virtual void setFont(const QString &nombre) = 0;
    virtual void drawText(int x, int y, const QString &texto) = 0;
    // Sends the page as one job.
    virtual void endDocument() = 0;

    using Factory = std::function<std::unique_ptr<PlatformPrinter>()>;
    // A printer for one job: the system's (painted or ESC/P text, as Impresoras.ini
    // says for the printer selected), unless a factory was put in place.
    static std::unique_ptr<PlatformPrinter> create();
    // Tests send jobs elsewhere (a PDF file, a recorder); an empty factory goes back to the system's.
    static void setFactory(Factory fabrica);
};
