#pragma once

#include "GrabacionDudosa.h"
#include "Reemision.h"

#include <optional>
#include <QString>
#include <stdexcept>

// The connection went while an annulment (or an annulment and reissue) was being
// committed, and the database could not tell yet whether it stayed. The window keeps
// it and gives it back on the next "Confirma", which looks first.
class AnulacionDudosa : public std::runtime_error
{
public:
    AnulacionDudosa(GrabacionDudosa dudosa, std::optional<Reemision> reemision, const QString &razon);

    const GrabacionDudosa &dudosa() const { return FDudosa; }
    // The reissue as it was stored, if it was: what its reprint shows.
    const std::optional<Reemision> &reemision() const { return FReemision; }
    // What the operator is told.
    const QString &mensaje() const { return FMensaje; }

private:
    GrabacionDudosa FDudosa;
    std::optional<Reemision> FReemision;
    QString FMensaje;
};
