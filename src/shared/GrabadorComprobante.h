#pragma once

#include "Dataset.h"
#include "DatosComprobante.h"
#include "ResultadoGrabacion.h"

#include <optional>

class TmFacturacion;

// Stores one voucher in one transaction of the data module: a new customer with its
// address and phone, the voucher row, its number counter and one movement per line.
//
// The number is guarded against other stations: inside the transaction the counter
// row of the letter and branch is locked and read, and the voucher is stored only
// when its number is above the last number issued there (a missing counter row takes
// any number from 1 and is created). Otherwise nothing is stored and the result says
// the number was taken and which one is free; a counter whose row another station
// holds is waited for, and if that station stores a number the same answer follows.
// Keeping the counter strictly increasing is what keeps numbers unique per letter
// and branch, whether the clash comes from another station or from a number typed by
// hand below the counter.
class GrabadorComprobante
{
public:
    explicit GrabadorComprobante(TmFacturacion &datos);

    // Throws ErrorGrabacion after rolling everything back. The voucher given is
    // never changed: a new customer's key comes back in the result only.
    ResultadoGrabacion grabar(const DatosComprobante &comprobante);

private:
    struct Valores;

    ResultadoGrabacion grabarEnTransaccion(const DatosComprobante &comprobante, const Valores &valores);
    std::optional<qint64> contadorBloqueado(qint64 clave);
    ResultadoGrabacion numeroOcupado(const DatosComprobante &comprobante,
                                     std::optional<qint64> contador) const;

    TmFacturacion &FDatos;
    Dataset FContador;
};
