#include "ClienteWsaa.h"

#include "CmsSigner.h"
#include "FallaTransporte.h"
#include "MensajeWsaa.h"
#include "PasoFiscal.h"
#include "PedidoTicketAcceso.h"
#include "XmlTree.h"

ClienteWsaa::ClienteWsaa(ConfiguracionArca configuracion) : FConfiguracion(std::move(configuracion)) {}

TicketAcceso ClienteWsaa::Ingresar(const QString &servicio, const QDateTime &ahora)
{
    const CmsSigner signer(FConfiguracion.archivoCertificado, FConfiguracion.archivoClave);
    const QByteArray cms = signer.sign(PedidoTicketAcceso::Xml(servicio, ahora), PasoFiscal::Ingreso);
    const SoapRequest request = MensajeWsaa::LoginCms(cms);
    SoapTransport transport(ServiciosArca::Wsaa(FConfiguracion));
    const TransportResult r = transport.post(request.action, request.envelope);
    if (r.outcome == TransportResult::Outcome::HttpError) {
        // The login service sends its faults with status 500: they say what failed.
        const std::optional<XmlTree> tree = XmlTree::Parse(r.body);
        if (tree) {
            if (const auto fault = SoapEnvelope::FaultOf(*tree))
                throw MensajeWsaa::ErrorDeFalla(fault->code, fault->text);
        }
    }
    if (r.outcome != TransportResult::Outcome::Answered)
        throw FallaTransporte::De(r, PasoFiscal::Ingreso, transport.settings());
    return MensajeWsaa::LeerRespuesta(r.body);
}
