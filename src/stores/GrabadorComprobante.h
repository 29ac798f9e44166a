#pragma once

#include "ComprobanteEnEdicion.h"
#include "DbError.h"
#include "EmisionComprobante.h"
#include "ResultadoGrabacion.h"

#include <functional>
#include <memory>

class TmFacturacion;
class TransactionGuard;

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
    //
    // When the connection goes while the commit is on its way, the database is asked
    // whether the voucher stayed before anything else happens: stored, the result
    // says so (`yaGrabado`); not stored, it is stored as usual; when the database
    // cannot tell yet, the result carries the doubt (`dudosa`), to be given back with
    // the same voucher on the next save, which looks first. Never stored twice.
    ResultadoGrabacion grabar(const ComprobanteEnEdicion &comprobante,
                              const std::optional<GrabacionDudosa> &pendiente = std::nullopt);

    // The electronic regime numbers its vouchers per point of sale and voucher type,
    // apart from the letter and branch counters: with this set, the voucher row is
    // stored under `numeroAlmacenado`, no counter nor record of numbers issued is
    // touched, and `registrar` runs in the same transaction with the new row's key.
    struct NumeracionPropia
    {
        QString numeroAlmacenado;
        QString numeroConLetra;
        std::function<void(qint64 idComprobante)> registrar;
    };
    void numerarAparte(NumeracionPropia numeracion) { FPropia = std::move(numeracion); }

private:
    struct Valores;
    // Thrown out of the transaction when its commit's answer was lost.
    struct CommitDudoso
    {
        GrabacionDudosa dudosa;
        DbError error;
    };

    // Stored: the result; not stored: empty; not known: the doubt again.
    std::optional<ResultadoGrabacion> resolver(const GrabacionDudosa &dudosa);
    static ResultadoGrabacion sinSaber(const GrabacionDudosa &dudosa, const QString &razon);

    ResultadoGrabacion grabarEnTransaccion(const ComprobanteEnEdicion &comprobante, const Valores &valores);
    std::unique_ptr<TransactionGuard> comenzar();
    // Steps 1a to 1d: the account, its address, its phone, and the account pointed at both.
    qint64 grabarCliente(const ComprobanteEnEdicion &comprobante);
    qint64 insertarCuenta(const ComprobanteEnEdicion &comprobante);
    qint64 insertarDireccion(qint64 idCuenta, const DireccionCliente &direccion);
    qint64 insertarTelefono(qint64 idCuenta, const QString &telefono);
    void actualizarCliente(qint64 idCuenta, qint64 idDireccion, qint64 idTelefono);
    void grabarLineas(const ComprobanteEnEdicion &comprobante, const Valores &valores, qint64 idComprobante);

    TmFacturacion &FDatos;
    EmisionComprobante FEmision;
    std::optional<NumeracionPropia> FPropia;
};
