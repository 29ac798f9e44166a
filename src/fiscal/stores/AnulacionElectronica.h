#pragma once

#include "AutorizacionElectronica.h"
#include "ComprobanteElectronico.h"
#include "ComprobanteEnEdicion.h"
#include "FilaFiscal.h"
#include "PedidoAnulacion.h"
#include "ResultadoAnulacionElectronica.h"

#include <optional>

class TmFacturacion;

// Annuls an authorized electronic invoice the only way the law allows: a credit note
// of its letter for the whole invoice, citing it, whose lines take its goods back to
// stock; and, when asked, issues the invoice again with the same lines under the next
// number of the letter and electronic point of sale chosen. Both go through the same
// store and authorization as the voucher window's (AutorizacionElectronica): the same
// states, the same recovery after a lost answer, the same pending list.
//
// The invoice is marked annulled in the note's own save, its lines kept, and the pair
// recorded (ANULACIONES_ELECTRONICAS): it leaves the list of invoices in force once,
// and a second annulment finds it annulled. A note ARCA rejects, now or on a later
// retry, is gone, and the invoice comes back in force with it (RegistroFiscal).
class AnulacionElectronica
{
public:
    AnulacionElectronica(TmFacturacion &datos, AutorizacionElectronica &autorizacion);

    // What the administrator must do before electronic invoices can be annulled on
    // this database (it lacks the record of annulments); empty when nothing. Throws DbError.
    static QString FaltaTabla(TmFacturacion &datos);
    // Why the invoice cannot be annulled with a credit note now; empty when it can.
    // Throws DbError.
    QString Impedimento(qint64 idFactura);
    // "Factura B 00007-00000012" of a stored electronic invoice. Throws DbError.
    QString NombreFactura(qint64 idFactura);
    // "Nota de Credito B 00007-00000004": the note that would annul it, under the
    // number its series proposes now. Throws DbError.
    QString NotaPropuesta(qint64 idFactura);
    // The number proposed for the reissue in a letter and point of sale. Throws DbError.
    qint64 NumeroReemision(int letra, int ptoVta);

    // The operation asked for; `pendiente`, the note's save left in doubt by the last
    // try. Throws ErrorFiscal (the note or the reissue cannot go to ARCA as they are,
    // before the note is stored), ErrorGrabacion and DbError.
    ResultadoAnulacionElectronica Anular(const PedidoAnulacion &pedido,
                                         const AutorizacionElectronica::Progreso &progreso = {},
                                         const std::optional<GrabacionDudosa> &pendiente = std::nullopt);

private:
    struct Leida
    {
        FilaFiscal fiscal;
        ComprobanteEnEdicion datos;
    };
    // The invoice as stored, its lines and customer, as the voucher window would hold it.
    Leida Leer(qint64 idFactura);
    static ComprobanteElectronico Electronico(const ComprobanteEnEdicion &datos, const FilaFiscal &factura,
                                              int ptoVta);

    TmFacturacion &FDatos;
    AutorizacionElectronica &FAutorizacion;
};
