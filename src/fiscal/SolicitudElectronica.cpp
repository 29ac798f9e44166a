#include "SolicitudElectronica.h"

#include "CondicionIvaReceptor.h"
#include "DocumentoReceptor.h"
#include "LetraElectronica.h"
#include "TipoComprobanteFiscal.h"

namespace {

SolicitudElectronica::Armado Rechazo(const QString &motivo)
{
    SolicitudElectronica::Armado a;
    a.rechazo = motivo;
    return a;
}

} // namespace

SolicitudElectronica::Armado SolicitudElectronica::Armar(const ComprobanteElectronico &c,
                                                         const Ajustes &ajustes)
{
    const std::optional<int> tipo = TipoComprobanteFiscal::Codigo(c.tipoComprobante, c.letra);
    if (!tipo)
        return Rechazo(
            QStringLiteral("El tipo de comprobante %1 no se autoriza en ARCA.").arg(c.tipoComprobante));
    const std::optional<int> condicion = CondicionIvaReceptor::DeCategoria(c.categoriaIVA);
    if (!condicion)
        return Rechazo(CondicionIvaReceptor::Rechazo(c.categoriaIVA));
    if (LetraElectronica::DeCategoria(c.categoriaIVA) != c.letra)
        return Rechazo(QStringLiteral("Un cliente de esta categoria de IVA recibe comprobantes de letra %1.")
                           .arg(LetraElectronica::Caracter(LetraElectronica::DeCategoria(c.categoriaIVA))));
    if (c.puntoVenta < 1 || c.puntoVenta > 99999)
        return Rechazo(QStringLiteral("El punto de venta %1 no es valido (1 a 99999).").arg(c.puntoVenta));
    if (!c.fecha.isValid())
        return Rechazo(QStringLiteral("El comprobante no tiene fecha."));
    if (c.netoCentavos + c.ivaCentavos != c.totalCentavos)
        return Rechazo(QStringLiteral("El total no es la suma del neto y el IVA."));
    if (TipoComprobanteFiscal::EsNota(*tipo) && !c.citado && c.periodo.isNull())
        return Rechazo(
            QStringLiteral("Una nota de debito o de credito debe citar la factura que corrige, o un "
                           "periodo."));
    const DocumentoReceptor::Resultado doc = DocumentoReceptor::Determinar(
        c.categoriaIVA, c.documento, c.totalCentavos, ajustes.umbralIdentificacionCentavos);
    if (!doc.rechazo.isEmpty())
        return Rechazo(doc.rechazo);

    Armado a;
    SolicitudComprobante &s = a.solicitud;
    s.ptoVta = c.puntoVenta;
    s.cbteTipo = *tipo;
    s.docTipo = doc.docTipo;
    s.docNro = doc.docNro;
    s.cbteFch = c.fecha.toString(QStringLiteral("yyyyMMdd"));
    s.impNeto = c.netoCentavos;
    s.impIVA = c.ivaCentavos;
    s.impTotal = c.totalCentavos;
    s.condicionIvaReceptorId = *condicion;
    if (c.netoCentavos != 0 || c.ivaCentavos != 0)
        s.iva = {{ajustes.alicuotaIvaId, c.netoCentavos, c.ivaCentavos}};
    if (c.citado)
        s.cbtesAsoc = {*c.citado};
    else
        s.periodoAsoc = c.periodo;
    return a;
}
