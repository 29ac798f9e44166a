#pragma once

#include "RespuestasCaea.h"
#include "RespuestasWsfe.h"

#include <QByteArray>
#include <QList>

// Reads the answers of the authorization service (WSFEv1). Each throws
// ErrorFiscal: RespuestaIlegible for a document that is not the operation's
// answer, FallaServicio for a SOAP fault; the service's own errors travel in the
// values, except where the reading says otherwise.
class LectorWsfe
{
public:
    static EstadoServidores Dummy(const QByteArray &answer);
    static UltimoComprobante UltimoAutorizadoDe(const QByteArray &answer);
    static RespuestaCae SolicitarCae(const QByteArray &answer);
    static ComprobanteConsultado Consultar(const QByteArray &answer);
    // The service's errors are thrown as Rechazo: without the list nothing follows.
    static QList<CondicionIva> CondicionesIvaReceptor(const QByteArray &answer);
    // FECAEASolicitar (`consulta` false) or FECAEAConsultar (true).
    static CaeaOtorgado Caea(const QByteArray &answer, bool consulta);
    static RespuestaInforme InformeCaea(const QByteArray &answer);
    static RespuestaSinMovimiento SinMovimiento(const QByteArray &answer);
    static SinMovimientoConsultado SinMovimientoInformado(const QByteArray &answer);

    // "[10016] El numero ... ; [10048] ..." for the operator.
    static QString Texto(const QList<MensajeServicio> &mensajes);
    // The service's code of a "not found" answer of FECompConsultar.
    static constexpr int CodigoSinDatos = 602;
};
