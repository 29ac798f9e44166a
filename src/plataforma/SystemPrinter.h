#pragma once

#include "PlatformPrinter.h"

#include <memory>

// The installed printer that a position names, driven the way Impresoras.ini says
// for it: ESC/P text on its queue (RawPrinter) or a page painted by Qt (QtPrinter,
// the default), text also for a queue left unmarked that has no driver. The choice
// is made when the printer is selected.
class SystemPrinter : public PlatformPrinter
{
public:
    SystemPrinter();
    ~SystemPrinter() override;

    void select(int indice) override;
    void beginDocument() override;
    void setFont(const QString &nombre) override;
    void drawText(int x, int y, const QString &texto) override;
    void endDocument() override;

private:
    PlatformPrinter &elegida();

    std::unique_ptr<PlatformPrinter> m_impresora;
};
