#pragma once

#include "AnulacionDudosa.h"
#include "DbError.h"
#include "EmisionComprobante.h"
#include "ErrorGrabacion.h"
#include "PedidoAnulacion.h"
#include "ResultadoAnulacion.h"

#include <memory>
#include <optional>

class Dataset;
class TmFacturacion;
class TransactionGuard;

// Annuls an invoice in force, or annuls it and stores it again under a new
// letter, branch and number with its lines, in one transaction of the data
// module: either every change stays or none does. The new number is guarded
// against other stations as every stored voucher number is (GuardiaNumero).
class AnulacionFacturas
{
public:
    static constexpr int Anulada = 11;

    explicit AnulacionFacturas(TmFacturacion &datos);
    ~AnulacionFacturas();

    // Done, with the reissue when there was one; or, when the reissue number was
    // taken meanwhile, not done (`grabado` false) with the next free number. Throws
    // ErrorGrabacion when a step fails and DbError when a read fails; the transaction
    // is rolled back in every case but the first. When the connection goes while the
    // commit is on its way, the database is asked whether it stayed (stored: the
    // result as usual; not stored: stored once more); when it cannot tell yet,
    // AnulacionDudosa is thrown, for Verificar on the next try.
    ResultadoAnulacion Grabar(const PedidoAnulacion &pedido);
    // Whether an operation in doubt stayed. Throws DbError when the database cannot tell yet.
    bool Verificar(const AnulacionDudosa &dudosa);
    // Inside the caller's transaction: the invoice, read again locked and still in
    // force, is marked annulled and keeps its lines (a credit note that cites it
    // takes its goods back). Throws ErrorGrabacion.
    void AnularConservandoLineas(qint64 id);

private:
    // Thrown out of the transaction when its commit's answer was lost.
    struct CommitDudoso
    {
        GrabacionDudosa dudosa;
        std::optional<Reemision> reemision;
        DbError error;
    };

    ResultadoAnulacion GrabarEnTransaccion(const PedidoAnulacion &pedido);
    void ComprobarVigente(qint64 id);
    // After the number was reserved.
    Reemision Reemitir(const PedidoAnulacion &pedido);
    static ResultadoAnulacion Hecha(const std::optional<Reemision> &reemision);
    void MarcarAnulada(qint64 id);
    void BorrarLineas(qint64 id);
    void MoverLineas(qint64 desde, qint64 hacia);

    TmFacturacion &FDatos;
    EmisionComprobante FEmision;
    // The picked invoice, read by its key with its customer.
    std::unique_ptr<Dataset> FFactura;
    // Its annulment state, read with a lock that keeps other stations off it until the end.
    std::unique_ptr<Dataset> FEstado;
};
