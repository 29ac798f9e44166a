#pragma once

#include "PlatformPrinter.h"

#include <memory>
#include <QString>

class FlujoEscP;

// The platform printer for dot-matrix printers driven by their own commands: the
// page becomes ESC/P text in the printer's resident draft fonts (FlujoEscP) and
// goes to the printer's CUPS queue as one raw job, untouched by any driver.
class RawPrinter : public PlatformPrinter
{
public:
    // The queue of that name; select may name another one.
    explicit RawPrinter(QString cola);
    ~RawPrinter() override;

    void select(int indice) override;
    void beginDocument() override;
    void setFont(const QString &nombre) override;
    void drawText(int x, int y, const QString &texto) override;
    void endDocument() override;

private:
    FlujoEscP &flujo();

    QString m_nombre;
    std::unique_ptr<FlujoEscP> m_flujo;
};
