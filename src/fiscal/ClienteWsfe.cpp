#include "ClienteWsfe.h"

#include "FallaTransporte.h"
#include "LectorWsfe.h"
#include "MensajeWsfe.h"
#include "PasoFiscal.h"

namespace {

// Sends a request the service may act upon although its answer is lost: `resultado`
// gets the answer read, or the failure and whether the request may have taken effect.
// True when an answer was read.
template <typename Resultado, typename Lectura>
bool EnviarConEfecto(SoapTransport &transport, const SoapRequest &request, const QString &paso,
                     Resultado &resultado, Lectura leer)
{
    using Estado = typename Resultado::Estado;
    const TransportResult r = transport.post(request.action, request.envelope);
    resultado.respuestaXml = r.body;
    if (r.outcome != TransportResult::Outcome::Answered) {
        resultado.error = FallaTransporte::De(r, paso, transport.settings());
        resultado.estado = resultado.error->incierto() ? Estado::Incierto : Estado::NoEnviado;
        return false;
    }
    try {
        resultado.respuesta = leer(r.body);
    } catch (const ErrorFiscal &e) {
        // Whatever came instead of the answer, the service may have acted on the request.
        resultado.error = ErrorFiscal(ErrorFiscal::Tipo::RespuestaIlegible, paso, e.motivo(), e.codigo(),
                                      e.textoServicio());
        resultado.estado = Estado::Incierto;
        return false;
    }
    return true;
}

// The service refused the request: its errors, then its observations, make the
// reason, the first of them its code.
template <typename Resultado>
void Rechazar(Resultado &resultado, const QString &paso, const QString &motivo,
              const QList<MensajeServicio> &errores, const QList<MensajeServicio> &observaciones)
{
    QList<MensajeServicio> motivos = errores;
    motivos += observaciones;
    resultado.estado = Resultado::Estado::Rechazado;
    resultado.error = ErrorFiscal(ErrorFiscal::Tipo::Rechazo, paso, motivo,
                                  motivos.isEmpty() ? QString() : QString::number(motivos.first().code),
                                  LectorWsfe::Texto(motivos));
}

} // namespace

ClienteWsfe::ClienteWsfe(const ConfiguracionArca &configuracion, TicketAcceso ticket)
    : FCuit(configuracion.cuit), FTicket(std::move(ticket)), FTransporte(ServiciosArca::Wsfe(configuracion))
{}

QByteArray ClienteWsfe::Enviar(const SoapRequest &request, const QString &paso)
{
    TransportResult r = FTransporte.post(request.action, request.envelope);
    if (r.outcome != TransportResult::Outcome::Answered)
        throw FallaTransporte::De(r, paso, FTransporte.settings());
    return std::move(r.body);
}

EstadoServidores ClienteWsfe::Dummy()
{
    return LectorWsfe::Dummy(Enviar(MensajeWsfe::Dummy(), PasoFiscal::EstadoServicio));
}

qint64 ClienteWsfe::UltimoAutorizado(int ptoVta, int cbteTipo)
{
    const UltimoComprobante u = LectorWsfe::UltimoAutorizadoDe(Enviar(
        MensajeWsfe::UltimoAutorizado(FTicket, FCuit, ptoVta, cbteTipo), PasoFiscal::UltimoAutorizado));
    if (!u.errores.isEmpty())
        throw ErrorFiscal(
            ErrorFiscal::Tipo::Rechazo, PasoFiscal::UltimoAutorizado,
            QStringLiteral("ARCA no informo el ultimo numero del punto de venta %1").arg(ptoVta),
            QString::number(u.errores.first().code), LectorWsfe::Texto(u.errores));
    return u.cbteNro;
}

ResultadoAutorizacion ClienteWsfe::SolicitarCae(const SolicitudComprobante &solicitud)
{
    using Estado = ResultadoAutorizacion::Estado;
    const QString &paso = PasoFiscal::Autorizacion;
    ResultadoAutorizacion resultado;
    if (!EnviarConEfecto(FTransporte, MensajeWsfe::SolicitarCae(FTicket, FCuit, solicitud), paso, resultado,
                         &LectorWsfe::SolicitarCae))
        return resultado;
    const RespuestaCae &c = resultado.respuesta;
    if (c.autorizado()) {
        resultado.estado = Estado::Autorizado;
        return resultado;
    }
    Rechazar(resultado, paso, QStringLiteral("ARCA rechazo el comprobante"), c.errores, c.observaciones);
    return resultado;
}

ComprobanteConsultado ClienteWsfe::Consultar(int ptoVta, int cbteTipo, qint64 cbteNro)
{
    ComprobanteConsultado c = LectorWsfe::Consultar(
        Enviar(MensajeWsfe::Consultar(FTicket, FCuit, ptoVta, cbteTipo, cbteNro), PasoFiscal::Consulta));
    if (!c.existe) {
        const bool sinDatos = std::all_of(c.errores.cbegin(), c.errores.cend(), [](const MensajeServicio &m) {
            return m.code == LectorWsfe::CodigoSinDatos;
        });
        if (!sinDatos)
            throw ErrorFiscal(ErrorFiscal::Tipo::Rechazo, PasoFiscal::Consulta,
                              QStringLiteral("ARCA no informo el comprobante %1 del punto de venta %2")
                                  .arg(cbteNro)
                                  .arg(ptoVta),
                              QString::number(c.errores.first().code), LectorWsfe::Texto(c.errores));
    }
    return c;
}

QList<CondicionIva> ClienteWsfe::CondicionesIvaReceptor(const QString &claseCmp)
{
    return LectorWsfe::CondicionesIvaReceptor(
        Enviar(MensajeWsfe::CondicionesIvaReceptor(FTicket, FCuit, claseCmp), PasoFiscal::CondicionesIva));
}

CaeaOtorgado ClienteWsfe::SolicitarCaea(int periodo, int orden)
{
    return LectorWsfe::Caea(
        Enviar(MensajeWsfe::CaeaSolicitar(FTicket, FCuit, periodo, orden), PasoFiscal::SolicitudCaea), false);
}

CaeaOtorgado ClienteWsfe::ConsultarCaea(int periodo, int orden)
{
    return LectorWsfe::Caea(
        Enviar(MensajeWsfe::CaeaConsultar(FTicket, FCuit, periodo, orden), PasoFiscal::ConsultaCaea), true);
}

ResultadoInformeCaea ClienteWsfe::InformarCaea(const SolicitudComprobante &solicitud, const QString &caea,
                                               const QString &fchHsGen)
{
    using Estado = ResultadoInformeCaea::Estado;
    const QString &paso = PasoFiscal::InformeCaea;
    ResultadoInformeCaea resultado;
    if (!EnviarConEfecto(FTransporte, MensajeWsfe::CaeaInformar(FTicket, FCuit, solicitud, caea, fchHsGen),
                         paso, resultado, &LectorWsfe::InformeCaea))
        return resultado;
    const RespuestaInforme &i = resultado.respuesta;
    if (i.aceptado() && i.errores.isEmpty()) {
        resultado.estado = Estado::Informado;
        return resultado;
    }
    Rechazar(resultado, paso, QStringLiteral("ARCA no acepto el informe del comprobante"), i.errores,
             i.observaciones);
    return resultado;
}

RespuestaSinMovimiento ClienteWsfe::InformarSinMovimiento(int ptoVta, const QString &caea)
{
    return LectorWsfe::SinMovimiento(
        Enviar(MensajeWsfe::CaeaSinMovimiento(FTicket, FCuit, ptoVta, caea), PasoFiscal::SinMovimientoCaea));
}

SinMovimientoConsultado ClienteWsfe::ConsultarSinMovimiento(int ptoVta, const QString &caea)
{
    return LectorWsfe::SinMovimientoInformado(
        Enviar(MensajeWsfe::CaeaSinMovimientoConsultar(FTicket, FCuit, ptoVta, caea),
               PasoFiscal::SinMovimientoCaea));
}
