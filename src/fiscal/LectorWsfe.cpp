#include "LectorWsfe.h"

#include "ErrorFiscal.h"
#include "ImporteFiscal.h"
#include "PasoFiscal.h"
#include "SoapEnvelope.h"
#include "XmlTree.h"

#include <QStringList>

namespace {

using Node = XmlTree::Node;

// Thrown while reading; becomes RespuestaIlegible of the step.
struct Ilegible
{
    QString motivo;
};

// The operation's result element (<Op>Response/<Op>Result) of an answer.
const Node &Resultado(const XmlTree &tree, const QString &paso, const QString &operacion)
{
    if (const auto fault = SoapEnvelope::FaultOf(tree))
        throw ErrorFiscal(ErrorFiscal::Tipo::FallaServicio, paso, QStringLiteral("ARCA informo una falla"),
                          fault->code, fault->text);
    const Node *content = SoapEnvelope::Content(tree);
    if (!content || content->name != operacion + QStringLiteral("Response"))
        throw Ilegible{QStringLiteral("la respuesta no es la de %1").arg(operacion)};
    const Node *result = content->child(QString(operacion + QStringLiteral("Result")));
    if (!result)
        throw Ilegible{QStringLiteral("la respuesta no trae %1Result").arg(operacion)};
    return *result;
}

template <typename Lectura>
auto Leer(const QByteArray &answer, const QString &paso, const QString &operacion, Lectura leer)
{
    QString error;
    const std::optional<XmlTree> tree = XmlTree::Parse(answer, &error);
    if (!tree)
        throw ErrorFiscal(ErrorFiscal::Tipo::RespuestaIlegible, paso,
                          QStringLiteral("la respuesta no es un documento XML valido (%1)").arg(error));
    try {
        return leer(Resultado(*tree, paso, operacion));
    } catch (const Ilegible &i) {
        throw ErrorFiscal(ErrorFiscal::Tipo::RespuestaIlegible, paso, i.motivo);
    }
}

qint64 Entero(const Node &node, QStringView path, bool requerido = true)
{
    const Node *n = node.at(path);
    if (!n) {
        if (requerido)
            throw Ilegible{QStringLiteral("falta %1").arg(path)};
        return 0;
    }
    bool ok = false;
    const qint64 valor = n->text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Ilegible{QStringLiteral("%1 no es un numero: \"%2\"").arg(path, n->text.trimmed())};
    return valor;
}

int Int(const Node &node, QStringView path, bool requerido = true)
{
    return static_cast<int>(Entero(node, path, requerido));
}

qint64 Importe(const Node &node, QStringView path)
{
    const Node *n = node.at(path);
    if (!n)
        return 0;
    const std::optional<qint64> centavos = ImporteFiscal::Leer(n->text);
    if (!centavos)
        throw Ilegible{QStringLiteral("%1 no es un importe: \"%2\"").arg(path, n->text.trimmed())};
    return *centavos;
}

QList<MensajeServicio> Mensajes(const Node &node, QStringView lista, QStringView elemento)
{
    QList<MensajeServicio> mensajes;
    const Node *l = node.child(lista);
    if (!l)
        return mensajes;
    for (const Node *m : l->childrenNamed(elemento))
        mensajes.append({Int(*m, u"Code"), m->textAt(u"Msg")});
    return mensajes;
}

} // namespace

QString LectorWsfe::Texto(const QList<MensajeServicio> &mensajes)
{
    QStringList partes;
    for (const MensajeServicio &m : mensajes)
        partes.append(QStringLiteral("[%1] %2").arg(m.code).arg(m.msg));
    return partes.join(QStringLiteral("; "));
}

EstadoServidores LectorWsfe::Dummy(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::EstadoServicio, QStringLiteral("FEDummy"), [](const Node &r) {
        return EstadoServidores{r.textAt(u"AppServer"), r.textAt(u"DbServer"), r.textAt(u"AuthServer")};
    });
}

UltimoComprobante LectorWsfe::UltimoAutorizadoDe(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::UltimoAutorizado, QStringLiteral("FECompUltimoAutorizado"),
                [](const Node &r) {
                    UltimoComprobante u;
                    u.errores = Mensajes(r, u"Errors", u"Err");
                    u.eventos = Mensajes(r, u"Events", u"Evt");
                    // With errors the numbers may be missing: they mean nothing then.
                    const bool requerido = u.errores.isEmpty();
                    u.ptoVta = Int(r, u"PtoVta", requerido);
                    u.cbteTipo = Int(r, u"CbteTipo", requerido);
                    u.cbteNro = Entero(r, u"CbteNro", requerido);
                    return u;
                });
}

RespuestaCae LectorWsfe::SolicitarCae(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::Autorizacion, QStringLiteral("FECAESolicitar"), [](const Node &r) {
        RespuestaCae c;
        c.errores = Mensajes(r, u"Errors", u"Err");
        c.eventos = Mensajes(r, u"Events", u"Evt");
        if (const Node *cab = r.child(u"FeCabResp")) {
            c.cuit = Entero(*cab, u"Cuit");
            c.ptoVta = Int(*cab, u"PtoVta");
            c.cbteTipo = Int(*cab, u"CbteTipo");
            c.fchProceso = cab->textAt(u"FchProceso");
            c.resultadoLote = cab->textAt(u"Resultado");
            c.reproceso = cab->textAt(u"Reproceso");
        } else if (c.errores.isEmpty()) {
            throw Ilegible{QStringLiteral("la respuesta no trae FeCabResp ni errores")};
        }
        const Node *det = r.at(u"FeDetResp/FECAEDetResponse");
        if (det) {
            c.concepto = Int(*det, u"Concepto");
            c.docTipo = Int(*det, u"DocTipo");
            c.docNro = Entero(*det, u"DocNro");
            c.cbteDesde = Entero(*det, u"CbteDesde");
            c.cbteHasta = Entero(*det, u"CbteHasta");
            c.cbteFch = det->textAt(u"CbteFch");
            c.resultado = det->textAt(u"Resultado");
            c.observaciones = Mensajes(*det, u"Observaciones", u"Obs");
            c.cae = det->textAt(u"CAE");
            c.caeFchVto = det->textAt(u"CAEFchVto");
        }
        if (c.resultado == QLatin1String("A") && (c.cae.isEmpty() || c.caeFchVto.isEmpty()))
            throw Ilegible{QStringLiteral("el comprobante figura aprobado sin CAE o sin su vencimiento")};
        if (c.resultado.isEmpty() && c.errores.isEmpty())
            throw Ilegible{QStringLiteral("la respuesta no trae el resultado del comprobante")};
        return c;
    });
}

ComprobanteConsultado LectorWsfe::Consultar(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::Consulta, QStringLiteral("FECompConsultar"), [](const Node &r) {
        ComprobanteConsultado c;
        c.errores = Mensajes(r, u"Errors", u"Err");
        c.eventos = Mensajes(r, u"Events", u"Evt");
        const Node *g = r.child(u"ResultGet");
        if (!g) {
            if (c.errores.isEmpty())
                throw Ilegible{QStringLiteral("la respuesta no trae el comprobante ni errores")};
            return c;
        }
        c.existe = true;
        SolicitudComprobante &s = c.comprobante;
        s.concepto = Int(*g, u"Concepto");
        s.docTipo = Int(*g, u"DocTipo");
        s.docNro = Entero(*g, u"DocNro");
        s.cbteNro = Entero(*g, u"CbteDesde");
        if (Entero(*g, u"CbteHasta") != s.cbteNro)
            throw Ilegible{QStringLiteral("la respuesta trae un rango de comprobantes")};
        s.cbteFch = g->textAt(u"CbteFch");
        s.impTotal = Importe(*g, u"ImpTotal");
        s.impTotConc = Importe(*g, u"ImpTotConc");
        s.impNeto = Importe(*g, u"ImpNeto");
        s.impOpEx = Importe(*g, u"ImpOpEx");
        s.impTrib = Importe(*g, u"ImpTrib");
        s.impIVA = Importe(*g, u"ImpIVA");
        s.monId = g->textAt(u"MonId");
        const QString cotiz = g->textAt(u"MonCotiz");
        s.monCotiz = cotiz.isEmpty() ? 1 : static_cast<int>(cotiz.toDouble());
        s.condicionIvaReceptorId = Int(*g, u"CondicionIVAReceptorId", false);
        if (const Node *asoc = g->child(u"CbtesAsoc")) {
            for (const Node *a : asoc->childrenNamed(u"CbteAsoc"))
                s.cbtesAsoc.append({Int(*a, u"Tipo"), Int(*a, u"PtoVta"), Entero(*a, u"Nro"),
                                    Entero(*a, u"Cuit", false), a->textAt(u"CbteFch")});
        }
        if (const Node *iva = g->child(u"Iva")) {
            for (const Node *a : iva->childrenNamed(u"AlicIva"))
                s.iva.append({Int(*a, u"Id"), Importe(*a, u"BaseImp"), Importe(*a, u"Importe")});
        }
        s.periodoAsoc = {g->textAt(u"PeriodoAsoc/FchDesde"), g->textAt(u"PeriodoAsoc/FchHasta")};
        s.ptoVta = Int(*g, u"PtoVta");
        s.cbteTipo = Int(*g, u"CbteTipo");
        c.resultado = g->textAt(u"Resultado");
        c.codAutorizacion = g->textAt(u"CodAutorizacion");
        c.emisionTipo = g->textAt(u"EmisionTipo");
        c.fchVto = g->textAt(u"FchVto");
        c.fchProceso = g->textAt(u"FchProceso");
        c.observaciones = Mensajes(*g, u"Observaciones", u"Obs");
        return c;
    });
}

QList<CondicionIva> LectorWsfe::CondicionesIvaReceptor(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::CondicionesIva, QStringLiteral("FEParamGetCondicionIvaReceptor"),
                [](const Node &r) {
                    const QList<MensajeServicio> errores = Mensajes(r, u"Errors", u"Err");
                    if (!errores.isEmpty())
                        throw ErrorFiscal(ErrorFiscal::Tipo::Rechazo, PasoFiscal::CondicionesIva,
                                          QStringLiteral("ARCA no entrego la lista"),
                                          QString::number(errores.first().code), Texto(errores));
                    QList<CondicionIva> condiciones;
                    if (const Node *g = r.child(u"ResultGet")) {
                        for (const Node *c : g->childrenNamed(u"CondicionIvaReceptor"))
                            condiciones.append({Int(*c, u"Id"), c->textAt(u"Desc"), c->textAt(u"Cmp_Clase")});
                    }
                    return condiciones;
                });
}

CaeaOtorgado LectorWsfe::Caea(const QByteArray &answer, bool consulta)
{
    const QString &paso = consulta ? PasoFiscal::ConsultaCaea : PasoFiscal::SolicitudCaea;
    const QString operacion =
        consulta ? QStringLiteral("FECAEAConsultar") : QStringLiteral("FECAEASolicitar");
    return Leer(answer, paso, operacion, [](const Node &r) {
        CaeaOtorgado c;
        c.errores = Mensajes(r, u"Errors", u"Err");
        c.eventos = Mensajes(r, u"Events", u"Evt");
        const Node *g = r.child(u"ResultGet");
        if (!g) {
            if (c.errores.isEmpty())
                throw Ilegible{QStringLiteral("la respuesta no trae el CAEA ni errores")};
            return c;
        }
        c.caea = g->textAt(u"CAEA").trimmed();
        c.periodo = Int(*g, u"Periodo");
        c.orden = Int(*g, u"Orden");
        c.fchVigDesde = g->textAt(u"FchVigDesde");
        c.fchVigHasta = g->textAt(u"FchVigHasta");
        c.fchTopeInf = g->textAt(u"FchTopeInf");
        c.fchProceso = g->textAt(u"FchProceso");
        c.observaciones = Mensajes(*g, u"Observaciones", u"Obs");
        if (c.otorgado() && (c.fchVigDesde.isEmpty() || c.fchVigHasta.isEmpty() || c.fchTopeInf.isEmpty()))
            throw Ilegible{QStringLiteral("el CAEA llego sin su vigencia o sin su fecha tope de informe")};
        return c;
    });
}

RespuestaInforme LectorWsfe::InformeCaea(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::InformeCaea, QStringLiteral("FECAEARegInformativo"), [](const Node &r) {
        RespuestaInforme i;
        i.errores = Mensajes(r, u"Errors", u"Err");
        i.eventos = Mensajes(r, u"Events", u"Evt");
        if (const Node *det = r.at(u"FeDetResp/FECAEADetResponse")) {
            i.cbteDesde = Entero(*det, u"CbteDesde");
            i.resultado = det->textAt(u"Resultado");
            i.observaciones = Mensajes(*det, u"Observaciones", u"Obs");
            i.caea = det->textAt(u"CAEA");
        }
        if (i.resultado.isEmpty() && i.errores.isEmpty())
            throw Ilegible{QStringLiteral("la respuesta no trae el resultado del informe")};
        return i;
    });
}

RespuestaSinMovimiento LectorWsfe::SinMovimiento(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::SinMovimientoCaea, QStringLiteral("FECAEASinMovimientoInformar"),
                [](const Node &r) {
                    RespuestaSinMovimiento m;
                    m.errores = Mensajes(r, u"Errors", u"Err");
                    m.eventos = Mensajes(r, u"Events", u"Evt");
                    m.caea = r.textAt(u"CAEA");
                    m.ptoVta = Int(r, u"PtoVta");
                    m.fchProceso = r.textAt(u"FchProceso");
                    m.resultado = r.textAt(u"Resultado");
                    if (m.resultado.isEmpty() && m.errores.isEmpty())
                        throw Ilegible{QStringLiteral("la respuesta no trae el resultado del informe")};
                    return m;
                });
}

SinMovimientoConsultado LectorWsfe::SinMovimientoInformado(const QByteArray &answer)
{
    return Leer(answer, PasoFiscal::SinMovimientoCaea, QStringLiteral("FECAEASinMovimientoConsultar"),
                [](const Node &r) {
                    SinMovimientoConsultado c;
                    c.errores = Mensajes(r, u"Errors", u"Err");
                    c.eventos = Mensajes(r, u"Events", u"Evt");
                    if (const Node *lista = r.child(u"ResultGet"))
                        for (const Node *m : lista->childrenNamed(u"FECAEASinMov"))
                            c.puntosVenta.append(Int(*m, u"PtoVta"));
                    return c;
                });
}
