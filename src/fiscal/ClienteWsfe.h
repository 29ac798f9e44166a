#pragma once

#include "RespuestasCaea.h"
#include "RespuestasWsfe.h"
#include "ResultadoAutorizacion.h"
#include "ResultadoInformeCaea.h"
#include "ServiciosArca.h"
#include "SoapEnvelope.h"
#include "SoapTransport.h"
#include "TicketAcceso.h"

// The authorization service (WSFEv1), one call at a time, each bounded by the
// configured time. Every call but the authorization throws ErrorFiscal.
class ClienteWsfe
{
public:
    ClienteWsfe(const ConfiguracionArca &configuracion, TicketAcceso ticket);

    const TicketAcceso &Ticket() const { return FTicket; }
    // The next calls carry this ticket; the connection to the service stays.
    void CambiarTicket(TicketAcceso ticket) { FTicket = std::move(ticket); }

    EstadoServidores Dummy();
    // The last number the service authorized for a point of sale and voucher type
    // (0 when none). Its errors are thrown as Rechazo.
    qint64 UltimoAutorizado(int ptoVta, int cbteTipo);
    // Never throws: a lost answer is Incierto, with its reason.
    ResultadoAutorizacion SolicitarCae(const SolicitudComprobante &solicitud);
    // The voucher the service holds under that number; existe is false when it
    // holds none. Other errors of the service are thrown as Rechazo.
    ComprobanteConsultado Consultar(int ptoVta, int cbteTipo, qint64 cbteNro);
    QList<CondicionIva> CondicionesIvaReceptor(const QString &claseCmp = QString());

    // The advance code (CAEA) of a fortnight: asked for, or looked up once given. The
    // service's refusals travel in the value (no code, its errors).
    CaeaOtorgado SolicitarCaea(int periodo, int orden);
    CaeaOtorgado ConsultarCaea(int periodo, int orden);
    // Reports a voucher issued under `caea`. Never throws: a lost answer is Incierto.
    ResultadoInformeCaea InformarCaea(const SolicitudComprobante &solicitud, const QString &caea,
                                      const QString &fchHsGen);
    // A point of sale that issued nothing under `caea`. Refusals travel in the value.
    RespuestaSinMovimiento InformarSinMovimiento(int ptoVta, const QString &caea);
    // Whether a point of sale was reported without movement under `caea` already (an
    // earlier report whose answer was lost). Refusals travel in the value.
    SinMovimientoConsultado ConsultarSinMovimiento(int ptoVta, const QString &caea);

private:
    // The answer's body; throws for any other outcome.
    QByteArray Enviar(const SoapRequest &request, const QString &paso);

    qint64 FCuit;
    TicketAcceso FTicket;
    SoapTransport FTransporte;
};
