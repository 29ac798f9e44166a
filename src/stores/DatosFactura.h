#pragma once

#include "MovimientoCuenta.h"

#include <optional>
#include <QString>
#include <QVariant>

class Dataset;

// An invoice as the annulment reads it: its own row and what the list shows of
// its customer.
struct DatosFactura
{
    MovimientoCuenta movimiento;
    QString razonSocial;
    QString cuit;
    QVariant domicilio;
    int categoriaIVA = 0;

    // The row on which a list of invoices joined with their customers stands; empty at its end.
    static std::optional<DatosFactura> DeFila(const Dataset &facturas);
};
