#pragma once

#include "DatosImpresion.h"
#include "GrabacionDudosa.h"
#include "ResultadoElectronico.h"

#include <optional>
#include <QString>

// What annulling an authorized invoice with a credit note (and issuing it again) came
// to, for the annulment window to tell and print.
struct ResultadoAnulacionElectronica
{
    // The note was stored (authorized, pending or blocked): the invoice left the list
    // of invoices in force. False when nothing stays of it (refused before storing,
    // rejected by ARCA, or its save in doubt).
    bool anulada = false;
    // How the note's and the new invoice's authorizations ended; empty when that
    // voucher was not stored.
    std::optional<ResultadoElectronico> nota;
    std::optional<ResultadoElectronico> reemision;
    // What each prints, as built from the stored invoice.
    DatosImpresion impresionNota;
    DatosImpresion impresionReemision;
    // The note's save whose commit's answer was lost: to be given back with the same
    // request, which looks first.
    std::optional<GrabacionDudosa> dudosa;
    // Everything the operator reads: what was issued, what is pending, what failed.
    QString mensaje;
};
