#pragma once

#include "ContadorVisto.h"
#include "Dataset.h"
#include "NumeroComprobante.h"

#include <optional>
#include <QString>

class TmFacturacion;

// A number that cannot be stored now, and the next free one.
struct NumeroOcupado
{
    // The counter as read under its lock: the window proposes from it, so it
    // becomes the counter this window saw.
    ContadorVisto contador;
    qint64 numeroSiguiente = 0;
    // "El numero A 0001-00000042 no se grabo: otra estacion emitio hasta el A 0001-00000042. ..."
    QString mensaje;

    // The refusal as either store's result tells it (ResultadoGrabacion,
    // ResultadoAnulacion): nothing written, and the number to propose instead.
    template <class Resultado> static Resultado Rechazo(const NumeroOcupado &ocupado)
    {
        Resultado resultado;
        resultado.grabado = false;
        resultado.contador = ocupado.contador;
        resultado.numeroSiguiente = ocupado.numeroSiguiente;
        resultado.mensaje = ocupado.mensaje;
        return resultado;
    }
};

// The number counter of a letter and branch as both programs guard it against
// other stations. Inside the transaction that stores a number the counter row is
// locked and read first (a row another station holds is waited for). A number
// already issued under that letter and branch (in force or annulled: a used number
// is spent) is refused; the record of numbers issued (NUMEROS_EMITIDOS) tells, and
// its key keeps it so across stations. Otherwise the number is the operator's: it
// is stored and written to the counter, below the counter too, which is how a
// mistyped number is repaired. It is refused only when the counter moved since this
// window proposed the number, i.e. another station issued meanwhile, and the number
// is not above the counter now. Without a proposal for that letter and branch there
// is no telling whether the counter moved, so a number not above it is refused the
// same way; a missing counter row takes any number from 1 and is created when the
// number is written. The number proposed is the first one above the counter not
// issued.
//
// A database made before the record existed has none: numbers are then guarded by
// the counter alone, as they were.
class GuardiaNumero
{
public:
    explicit GuardiaNumero(TmFacturacion &datos);

    // Why a number cannot be stored under that letter and branch; empty when it can.
    static QString Rechazo(const NumeroComprobante &numero);
    // The number to propose after the counter's value: the first above it not issued.
    // Throws DbError.
    static qint64 PrimeroLibre(TmFacturacion &datos, int letra, qint64 sucursal, qint64 contador);
    // Locks and reads the counter in the running transaction: empty while the number
    // may be stored, why not and the next free number otherwise. Throws DbError.
    std::optional<NumeroOcupado> Reservar(const NumeroComprobante &numero);
    // The counter now holds the number, and the number is recorded as issued by the
    // voucher `idComprobante`. Throws DbError.
    void Avanzar(const NumeroComprobante &numero, qint64 idComprobante);
    // After a counter step failed and its transaction was rolled back (a lock conflict,
    // a counter row another station created meanwhile): the same decision on the
    // counter read afresh. Empty too when the counter cannot be read now: the step's
    // own failure stands then.
    std::optional<NumeroOcupado> TomadoTrasFallo(const NumeroComprobante &numero);

private:
    // The decision on the counter as read; throws DbError.
    std::optional<NumeroOcupado> Ocupado(const NumeroComprobante &numero, std::optional<qint64> contador);
    static bool Emitido(TmFacturacion &datos, int letra, qint64 sucursal, qint64 numero);

    TmFacturacion &FDatos;
    Dataset FContador;
};

namespace Comprobante {
// The number that follows the last one issued for a letter and branch; empty when
// that counter has no row. Throws DbError.
std::optional<qint64> SiguienteNumero(TmFacturacion &datos, int letra, qint64 sucursal);
} // namespace Comprobante
