#pragma once

#include "SolicitudComprobante.h"

#include <memory>
#include <optional>

class Dataset;
class TmFacturacion;

// The authorized electronic invoices of one customer in one letter, newest first:
// the list a debit or credit note's Confirma offers, so that the note cites the
// invoice it corrects (CbtesAsoc). Every call throws DbError.
class FacturasCitables
{
public:
    explicit FacturasCitables(TmFacturacion &datos);
    ~FacturasCitables();

    // Reads the list again; false when the customer has none.
    bool Leer(qint64 idCuenta, int letra);
    // The list the search dialog browses: COMPROBANTE ("00007-00000012"), FECHA, TOTAL.
    Dataset &Lista() { return *FLista; }
    // The invoice the list stands on, as a note cites it (type, point of sale,
    // number, the issuer's CUIT and its date); empty at the list's end.
    std::optional<ComprobanteAsociado> Elegida(qint64 cuitEmisor) const;

private:
    std::unique_ptr<Dataset> FLista;
};
