#include "MensajeWsfe.h"

#include "ImporteFiscal.h"

#include <QXmlStreamWriter>

namespace {

const QString prefijo = QStringLiteral("ar");

QByteArray Accion(const QString &operacion)
{
    return (QLatin1Char('"') + MensajeWsfe::Namespace + operacion + QLatin1Char('"')).toUtf8();
}

void Elemento(QXmlStreamWriter &w, const QString &nombre, const QString &valor)
{
    w.writeTextElement(MensajeWsfe::Namespace, nombre, valor);
}

void Elemento(QXmlStreamWriter &w, const QString &nombre, qint64 valor)
{
    Elemento(w, nombre, QString::number(valor));
}

void Importe(QXmlStreamWriter &w, const QString &nombre, qint64 centavos)
{
    Elemento(w, nombre, ImporteFiscal::Texto(centavos));
}

void Abrir(QXmlStreamWriter &w, const QString &nombre)
{
    w.writeStartElement(MensajeWsfe::Namespace, nombre);
}

void Auth(QXmlStreamWriter &w, const TicketAcceso &ticket, qint64 cuit)
{
    Abrir(w, QStringLiteral("Auth"));
    Elemento(w, QStringLiteral("Token"), ticket.token);
    Elemento(w, QStringLiteral("Sign"), ticket.sign);
    Elemento(w, QStringLiteral("Cuit"), cuit);
    w.writeEndElement();
}

SoapRequest Operacion(const QString &operacion, const std::function<void(QXmlStreamWriter &)> &contenido)
{
    SoapRequest r;
    r.action = Accion(operacion);
    r.envelope = SoapEnvelope::Write(prefijo, MensajeWsfe::Namespace, [&](QXmlStreamWriter &w) {
        Abrir(w, operacion);
        contenido(w);
        w.writeEndElement();
    });
    return r;
}

// `elemento` and `extension`: the advance-code report's detail extends this one with
// elements of its own after the common ones.
void Detalle(QXmlStreamWriter &w, const SolicitudComprobante &s,
             const QString &elemento = QStringLiteral("FECAEDetRequest"),
             const std::function<void(QXmlStreamWriter &)> &extension = {})
{
    Abrir(w, elemento);
    Elemento(w, QStringLiteral("Concepto"), s.concepto);
    Elemento(w, QStringLiteral("DocTipo"), s.docTipo);
    Elemento(w, QStringLiteral("DocNro"), s.docNro);
    Elemento(w, QStringLiteral("CbteDesde"), s.cbteNro);
    Elemento(w, QStringLiteral("CbteHasta"), s.cbteNro);
    Elemento(w, QStringLiteral("CbteFch"), s.cbteFch);
    Importe(w, QStringLiteral("ImpTotal"), s.impTotal);
    Importe(w, QStringLiteral("ImpTotConc"), s.impTotConc);
    Importe(w, QStringLiteral("ImpNeto"), s.impNeto);
    Importe(w, QStringLiteral("ImpOpEx"), s.impOpEx);
    Importe(w, QStringLiteral("ImpTrib"), s.impTrib);
    Importe(w, QStringLiteral("ImpIVA"), s.impIVA);
    // Goods only: no service dates, no payment due date.
    Elemento(w, QStringLiteral("MonId"), s.monId);
    Elemento(w, QStringLiteral("MonCotiz"), s.monCotiz);
    Elemento(w, QStringLiteral("CondicionIVAReceptorId"), s.condicionIvaReceptorId);
    if (!s.cbtesAsoc.isEmpty()) {
        Abrir(w, QStringLiteral("CbtesAsoc"));
        for (const ComprobanteAsociado &a : s.cbtesAsoc) {
            Abrir(w, QStringLiteral("CbteAsoc"));
            Elemento(w, QStringLiteral("Tipo"), a.tipo);
            Elemento(w, QStringLiteral("PtoVta"), a.ptoVta);
            Elemento(w, QStringLiteral("Nro"), a.nro);
            if (a.cuit != 0)
                Elemento(w, QStringLiteral("Cuit"), QString::number(a.cuit));
            if (!a.cbteFch.isEmpty())
                Elemento(w, QStringLiteral("CbteFch"), a.cbteFch);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!s.iva.isEmpty()) {
        Abrir(w, QStringLiteral("Iva"));
        for (const AlicuotaImporte &a : s.iva) {
            Abrir(w, QStringLiteral("AlicIva"));
            Elemento(w, QStringLiteral("Id"), a.id);
            Importe(w, QStringLiteral("BaseImp"), a.baseImp);
            Importe(w, QStringLiteral("Importe"), a.importe);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!s.periodoAsoc.isNull()) {
        Abrir(w, QStringLiteral("PeriodoAsoc"));
        Elemento(w, QStringLiteral("FchDesde"), s.periodoAsoc.fchDesde);
        Elemento(w, QStringLiteral("FchHasta"), s.periodoAsoc.fchHasta);
        w.writeEndElement();
    }
    if (extension)
        extension(w);
    w.writeEndElement();
}

void Cabecera(QXmlStreamWriter &w, const SolicitudComprobante &s)
{
    Abrir(w, QStringLiteral("FeCabReq"));
    Elemento(w, QStringLiteral("CantReg"), 1);
    Elemento(w, QStringLiteral("PtoVta"), s.ptoVta);
    Elemento(w, QStringLiteral("CbteTipo"), s.cbteTipo);
    w.writeEndElement();
}

SoapRequest Quincena(const QString &operacion, const TicketAcceso &ticket, qint64 cuit, int periodo,
                     int orden)
{
    return Operacion(operacion, [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Elemento(w, QStringLiteral("Periodo"), periodo);
        Elemento(w, QStringLiteral("Orden"), orden);
    });
}

} // namespace

SoapRequest MensajeWsfe::Dummy()
{
    return Operacion(QStringLiteral("FEDummy"), [](QXmlStreamWriter &) {});
}

SoapRequest MensajeWsfe::UltimoAutorizado(const TicketAcceso &ticket, qint64 cuit, int ptoVta, int cbteTipo)
{
    return Operacion(QStringLiteral("FECompUltimoAutorizado"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Elemento(w, QStringLiteral("PtoVta"), ptoVta);
        Elemento(w, QStringLiteral("CbteTipo"), cbteTipo);
    });
}

SoapRequest MensajeWsfe::SolicitarCae(const TicketAcceso &ticket, qint64 cuit, const SolicitudComprobante &s)
{
    return Operacion(QStringLiteral("FECAESolicitar"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Abrir(w, QStringLiteral("FeCAEReq"));
        Cabecera(w, s);
        Abrir(w, QStringLiteral("FeDetReq"));
        Detalle(w, s);
        w.writeEndElement();
        w.writeEndElement();
    });
}

SoapRequest MensajeWsfe::Consultar(const TicketAcceso &ticket, qint64 cuit, int ptoVta, int cbteTipo,
                                   qint64 cbteNro)
{
    return Operacion(QStringLiteral("FECompConsultar"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Abrir(w, QStringLiteral("FeCompConsReq"));
        Elemento(w, QStringLiteral("CbteTipo"), cbteTipo);
        Elemento(w, QStringLiteral("CbteNro"), cbteNro);
        Elemento(w, QStringLiteral("PtoVta"), ptoVta);
        w.writeEndElement();
    });
}

SoapRequest MensajeWsfe::CondicionesIvaReceptor(const TicketAcceso &ticket, qint64 cuit,
                                                const QString &claseCmp)
{
    return Operacion(QStringLiteral("FEParamGetCondicionIvaReceptor"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        if (!claseCmp.isEmpty())
            Elemento(w, QStringLiteral("ClaseCmp"), claseCmp);
    });
}

SoapRequest MensajeWsfe::CaeaSolicitar(const TicketAcceso &ticket, qint64 cuit, int periodo, int orden)
{
    return Quincena(QStringLiteral("FECAEASolicitar"), ticket, cuit, periodo, orden);
}

SoapRequest MensajeWsfe::CaeaConsultar(const TicketAcceso &ticket, qint64 cuit, int periodo, int orden)
{
    return Quincena(QStringLiteral("FECAEAConsultar"), ticket, cuit, periodo, orden);
}

SoapRequest MensajeWsfe::CaeaInformar(const TicketAcceso &ticket, qint64 cuit, const SolicitudComprobante &s,
                                      const QString &caea, const QString &fchHsGen)
{
    return Operacion(QStringLiteral("FECAEARegInformativo"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Abrir(w, QStringLiteral("FeCAEARegInfReq"));
        Cabecera(w, s);
        Abrir(w, QStringLiteral("FeDetReq"));
        Detalle(w, s, QStringLiteral("FECAEADetRequest"), [&](QXmlStreamWriter &d) {
            Elemento(d, QStringLiteral("CAEA"), caea);
            if (!fchHsGen.isEmpty())
                Elemento(d, QStringLiteral("CbteFchHsGen"), fchHsGen);
        });
        w.writeEndElement();
        w.writeEndElement();
    });
}

SoapRequest MensajeWsfe::CaeaSinMovimiento(const TicketAcceso &ticket, qint64 cuit, int ptoVta,
                                           const QString &caea)
{
    return Operacion(QStringLiteral("FECAEASinMovimientoInformar"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Elemento(w, QStringLiteral("PtoVta"), ptoVta);
        Elemento(w, QStringLiteral("CAEA"), caea);
    });
}

SoapRequest MensajeWsfe::CaeaSinMovimientoConsultar(const TicketAcceso &ticket, qint64 cuit, int ptoVta,
                                                    const QString &caea)
{
    return Operacion(QStringLiteral("FECAEASinMovimientoConsultar"), [&](QXmlStreamWriter &w) {
        Auth(w, ticket, cuit);
        Elemento(w, QStringLiteral("CAEA"), caea);
        Elemento(w, QStringLiteral("PtoVta"), ptoVta);
    });
}
