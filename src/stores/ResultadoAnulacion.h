#pragma once

#include "ContadorVisto.h"
#include "Reemision.h"

#include <optional>

#include <QString>

// What annulling or reissuing an invoice came to when it did not fail; shaped as
// ResultadoGrabacion is, so that both windows take a refused number the same way.
struct ResultadoAnulacion
{
    // False: the reissue number was refused (another station issued meanwhile) and
    // nothing was written.
    bool grabado = false;
    // Done: the reissue when there was one.
    std::optional<Reemision> reemision;

    // Number refused: the counter as read now, which the window proposes from, the
    // next free number and the text that tells the operator.
    ContadorVisto contador;
    qint64 numeroSiguiente = 0;
    QString mensaje;
};
