#pragma once

#include "Comprobante.h"
#include "ErrorGrabacion.h"
#include "GuardiaNumero.h"
#include "MovimientoCuenta.h"
#include "NumeroComprobante.h"

#include <optional>

class TmFacturacion;

// Issues voucher rows for both stores: the one place that inserts a voucher row
// into CUENTASMOVIMIENTOS and writes its number to the counter, with the number
// guarded as GuardiaNumero rules. A store runs its transaction through
// Intentar, reserves the number first in it and issues the row in its turn.
//
// A failed step throws ErrorGrabacion, with PasoGrabacion::Comprobante for the row
// and PasoGrabacion::NroFactura for the counter.
class EmisionComprobante
{
public:
    explicit EmisionComprobante(TmFacturacion &datos);

    // Runs `grabar`, the store's transaction, which rolls itself back when it throws.
    // A failed counter step may be another station's number (a lock conflict, a row
    // created meanwhile): when the counter read afresh shows the number taken,
    // `siOcupado` answers with the NumeroOcupado instead of the failure. When another
    // station committed the counter after this transaction began but the number is
    // still free, a new transaction can lock it: `grabar` runs again, a bounded
    // number of times.
    template <class Grabar, class SiOcupado>
    auto Intentar(const NumeroComprobante &numero, Grabar &&grabar, SiOcupado &&siOcupado)
    {
        for (int vez = 1;; ++vez) {
            try {
                return grabar();
            } catch (const ContadorCambiado &cambio) {
                if (const std::optional<NumeroOcupado> ocupado = FGuardia.TomadoTrasFallo(numero))
                    return siOcupado(*ocupado);
                if (vez >= VecesSiCambiaElContador)
                    throw ErrorGrabacion(PasoGrabacion::NroFactura, cambio.detalle);
            } catch (const ErrorGrabacion &error) {
                if (error.paso() != PasoGrabacion::NroFactura)
                    throw;
                if (const std::optional<NumeroOcupado> ocupado = FGuardia.TomadoTrasFallo(numero))
                    return siOcupado(*ocupado);
                throw;
            }
        }
    }

    // First in the transaction: the counter locked and read; empty while the number
    // may be stored, why not and the next free number otherwise.
    std::optional<NumeroOcupado> Reservar(const NumeroComprobante &numero);
    // The voucher row under the number, then the number written to its counter and
    // recorded as issued. Returns the new row's key.
    qint64 Emitir(const NumeroComprobante &numero, const MovimientoCuenta &movimiento);
    // The voucher row under a number its regime keeps apart from the letter and
    // branch counters (the electronic series). Returns the new row's key.
    qint64 EmitirAparte(const QString &numeroAlmacenado, const MovimientoCuenta &movimiento);

private:
    // The counter row was changed by a station that committed after this
    // transaction began; only Intentar sees it.
    struct ContadorCambiado
    {
        QString detalle;
    };
    static constexpr int VecesSiCambiaElContador = 3;

    // Throws DbError.
    qint64 Insertar(const QString &numeroAlmacenado, const MovimientoCuenta &movimiento);

    TmFacturacion &FDatos;
    GuardiaNumero FGuardia;
};
