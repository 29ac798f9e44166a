#pragma once

#include "DatosComprobante.h"
#include "GuardiaNumero.h"
#include "ResultadoGrabacion.h"

class TmFacturacion;

// Stores one voucher in one transaction of the data module: a new customer with its
// address and phone, the voucher row, its number counter and one movement per line.
//
// The number is guarded against other stations (GuardiaNumero): when another station
// issued since the window proposed it and the number is not above the counter now,
// nothing is stored and the result says so and which number is free; a counter whose
// row another station holds is waited for, and if that station stores a number the
// same decision follows. Otherwise the number is stored and written to the counter,
// below it too.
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
    static ResultadoGrabacion numeroOcupado(const NumeroOcupado &ocupado);

    TmFacturacion &FDatos;
    GuardiaNumero FGuardia;
};
