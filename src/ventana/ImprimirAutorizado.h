#pragma once

#include "DatosImpresion.h"

#include <optional>
#include <QStringList>

class AutorizacionElectronica;
class TmFacturacion;

// What printing an authorized electronic voucher came to: whether it printed, and
// what the operator must read (a printer that moved, or why it did not print).
struct ImpresionAutorizada
{
    bool impreso = false;
    QStringList mensajes;
};

// Prints an authorized electronic voucher on plain paper with its CAE and QR, two
// copies and its PDF copy, once across stations: one taken already (another station
// authorized it too, or an earlier call) or not authorized is not printed. With
// `pantalla` (the voucher as its window built it) its print record is that one,
// otherwise the stored voucher's. A print that failed is given back for a later
// one; `despues` is the sentence that tells the operator where.
ImpresionAutorizada ImprimirAutorizado(TmFacturacion &datos, AutorizacionElectronica &autorizacion, qint64 id,
                                       const std::optional<DatosImpresion> &pantalla, const QString &despues);
