#pragma once

#include "SoapEnvelope.h"
#include "SolicitudComprobante.h"
#include "TicketAcceso.h"

// The requests of the authorization service (WSFEv1), SOAP 1.1 document/literal,
// each element in the order of the published schema.
class MensajeWsfe
{
public:
    static inline const QString Namespace = QStringLiteral("http://ar.gov.afip.dif.FEV1/");

    static SoapRequest Dummy();
    static SoapRequest UltimoAutorizado(const TicketAcceso &ticket, qint64 cuit, int ptoVta, int cbteTipo);
    static SoapRequest SolicitarCae(const TicketAcceso &ticket, qint64 cuit, const SolicitudComprobante &s);
    static SoapRequest Consultar(const TicketAcceso &ticket, qint64 cuit, int ptoVta, int cbteTipo,
                                 qint64 cbteNro);
    // `claseCmp` ("A", "B"; empty for every letter) narrows the list to the conditions of that letter.
    static SoapRequest CondicionesIvaReceptor(const TicketAcceso &ticket, qint64 cuit,
                                              const QString &claseCmp = QString());

    // The advance code (CAEA) of a fortnight: `periodo` yyyymm, `orden` 1 (days 1 to 15)
    // or 2 (16 to the end).
    static SoapRequest CaeaSolicitar(const TicketAcceso &ticket, qint64 cuit, int periodo, int orden);
    static SoapRequest CaeaConsultar(const TicketAcceso &ticket, qint64 cuit, int periodo, int orden);
    // Reports a voucher issued under `caea`; `fchHsGen` (yyyymmddhhmmss) is when it was issued.
    static SoapRequest CaeaInformar(const TicketAcceso &ticket, qint64 cuit, const SolicitudComprobante &s,
                                    const QString &caea, const QString &fchHsGen);
    static SoapRequest CaeaSinMovimiento(const TicketAcceso &ticket, qint64 cuit, int ptoVta,
                                         const QString &caea);
    static SoapRequest CaeaSinMovimientoConsultar(const TicketAcceso &ticket, qint64 cuit, int ptoVta,
                                                  const QString &caea);
};
