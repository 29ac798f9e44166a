#pragma once

#include "AjustesElectronicos.h"
#include "ComprobanteElectronico.h"
#include "ComprobanteEnEdicion.h"
#include "FilaFiscal.h"
#include "GrabacionDudosa.h"
#include "RegistroFiscal.h"
#include "ResultadoElectronico.h"
#include "ResultadoGrabacion.h"

#include <functional>
#include <memory>
#include <optional>

class Connection;
class ClienteWsfe;
class ErrorFiscal;
class SerieElectronica;
class TmFacturacion;
struct TicketAcceso;

// What the voucher window asks of the electronic regime. At Confirma it stores the
// voucher (grabar: ready, with its request, in the voucher's own transaction), then
// asks for its authorization (autorizar), which shows a progress line while it runs
// and ends with the number and CAE, or pending, rejected or blocked with the reason.
//
// Every voucher's fiscal state is committed before and after each request, so that a
// crash, a lost answer or a service down at any point ends, once the voucher is tried
// again, in exactly one authorization: a voucher sent whose answer did not come is
// asked about (the last number ARCA authorized, then that voucher, compared with what
// was sent) before anything else of its series goes, and never renumbered.
//
// Where the installation has the authorizer service, a station sends nothing: its
// autorizar waits, bounded, for the service's result, and its retry reads the states.
// The service authorizes through this same class.
class AutorizacionElectronica
{
public:
    using Progreso = std::function<void(const QString &paso)>;

    AutorizacionElectronica(TmFacturacion &datos, AjustesElectronicos ajustes);
    ~AutorizacionElectronica();

    const AjustesElectronicos &Ajustes() const { return FAjustes; }

    // The number the window proposes for the next voucher of a series. Throws DbError.
    qint64 NumeroPropuesto(int ptoVta, int cbteTipo);
    // Stores the voucher as the pre-printed save does, numbered in its electronic
    // series instead of the letter and branch counter, with its fiscal state (ready)
    // and its request in the same transaction. Throws ErrorFiscal (Datos) when the
    // voucher cannot go to ARCA as it is, before storing anything; otherwise as
    // GrabadorComprobante::grabar. `ademas` runs in the same transaction with the new
    // row's key (a credit note that annuls an invoice marks it there).
    ResultadoGrabacion grabar(const ComprobanteEnEdicion &datos, const ComprobanteElectronico &electronico,
                              const std::optional<GrabacionDudosa> &pendiente = std::nullopt,
                              const std::function<void(qint64 idComprobante)> &ademas = {});
    // Authorizes a stored voucher, after the vouchers of its series that wait before
    // it. Never throws: every failure is a Pendiente with its reason.
    ResultadoElectronico autorizar(qint64 idComprobante, const Progreso &progreso = {});
    // Every electronic voucher not authorized yet (ready, sending, uncertain, blocked).
    // Throws DbError.
    QList<FilaFiscal> pendientes();
    // The operator's "retry": the same as autorizar.
    ResultadoElectronico reintentar(qint64 idComprobante, const Progreso &progreso = {});
    // Every series with vouchers waiting, each up to its last one; blocked ones stay.
    // The series with a voucher in doubt go first.
    QList<ResultadoElectronico> reintentarPendientes(const Progreso &progreso = {});
    // Only the vouchers whose request's fate is unknown (sending, uncertain): each is
    // asked about, or sent again where ARCA never took it. What the authorizer settles
    // before anything else when it starts.
    QList<ResultadoElectronico> resolverDudosos(const Progreso &progreso = {});
    // Asked before each voucher of a series goes: true ends the round there (the
    // authorizer is stopping); what was left waits as it was, nothing in doubt.
    void setInterrumpir(std::function<bool()> interrumpir) { FInterrumpir = std::move(interrumpir); }

    // A stored voucher's fiscal state; empty when there is none. Throws DbError.
    std::optional<FilaFiscal> fila(qint64 idComprobante);
    // An authorized voucher is printed once: taken before its print (false when it is
    // not authorized or was taken already), given back when the print failed, and
    // the ones authorized that no station printed yet. Throw DbError.
    bool tomarParaImprimir(qint64 idComprobante);
    void soltarImpresion(qint64 idComprobante);
    QList<FilaFiscal> sinImprimir();
    // What the operator reads of a voucher that was pending and is authorized now.
    static QString AvisoAutorizadoDespues(const FilaFiscal &autorizado);

private:
    struct Envio;

    Connection &Bloqueo();
    // The client of WSFEv1, carrying this ticket: one for the program's life, so that
    // its transport keeps its TLS session and reads the CA store once.
    ClienteWsfe &Wsfe(const TicketAcceso &ticket);
    // ARCA's last number of a series; a ticket refused is renewed once and asked again.
    qint64 UltimoAutorizado(ClienteWsfe &wsfe, int ptoVta, int cbteTipo);
    // The one loop of a series, for the window's Confirma and retry and for the
    // authorizer alike: its queue up to `hasta` (ARCA's doubts first, then the ready
    // vouchers by key), one request at a time with the series locked; ends with the
    // result of `fila`, which is in that queue.
    ResultadoElectronico AutorizarSerie(const FilaFiscal &fila, qint64 hasta, const Progreso &progreso);
    ResultadoElectronico Procesar(Envio &envio, const FilaFiscal &fila);
    ResultadoElectronico Enviar(Envio &envio, const FilaFiscal &fila, int reenvios);
    ResultadoElectronico Resolver(Envio &envio, const FilaFiscal &fila, int reenvios,
                                  const std::optional<ErrorFiscal> &rechazo);
    // `enviado`: the voucher itself is blocked; otherwise only its series is stopped.
    ResultadoElectronico Bloquear(const FilaFiscal &fila, const QString &motivo, bool enviado);

    // A station of an installation with the authorizer service: the voucher's state
    // read until it is final, within the settings' bound.
    ResultadoElectronico Esperar(const FilaFiscal &fila, const Progreso &progreso);
    // Pending in the service's hands, with what its heartbeat says.
    ResultadoElectronico DelAutorizador(const FilaFiscal &fila, const QString &motivo);

    static ResultadoElectronico DeFila(const FilaFiscal &fila);
    static ResultadoElectronico Pendiente(const FilaFiscal &fila, const QString &motivo,
                                          const QString &codigo = QString());

    TmFacturacion &FDatos;
    AjustesElectronicos FAjustes;
    RegistroFiscal FRegistro;
    std::unique_ptr<Connection> FBloqueo;
    std::unique_ptr<ClienteWsfe> FWsfe;
    std::function<bool()> FInterrumpir;
};
