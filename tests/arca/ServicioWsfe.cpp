#include "ServicioWsfe.h"
#include "ServicioCaea.h"
#include "SoapWriter.h"
#include "XmlDocument.h"
#include <array>
#include <cmath>
#include <QDate>
#include <QRandomGenerator>
#include <QXmlStreamWriter>

namespace {
struct CondicionIva
{
    int id;
    const char *desc;
    const char *clase;
};
// As FEParamGetCondicionIvaReceptor lists them (RG 5616).
const std::array<CondicionIva, 11> condiciones{{
    {1, "IVA Responsable Inscripto", "A/M/C"},
    {4, "IVA Sujeto Exento", "B/C"},
    {5, "Consumidor Final", "B/C"},
    {6, "Responsable Monotributo", "A/M/C"},
    {7, "Sujeto No Categorizado", "B/C"},
    {8, "Proveedor del Exterior", "B/C"},
    {9, "Cliente del Exterior", "B/C"},
    {10, "IVA Liberado - Ley N° 19.640", "B/C"},
    {13, "Monotributista Social", "A/M/C"},
    {15, "IVA No Alcanzado", "B/C"},
    {16, "Monotributo Trabajador Independiente Promovido", "A/M/C"},
}};

// AlicIva ids and their rates in tenths of a percent.
const std::array<std::pair<int, int>, 6> alicuotas{{{3, 0}, {4, 105}, {5, 210}, {6, 270}, {8, 50}, {9, 25}}};

QString letraDe(int cbteTipo)
{
    // Facturas, notes and recibos of each class.
    if (cbteTipo >= 1 && cbteTipo <= 4)
        return QStringLiteral("A");
    if (cbteTipo >= 6 && cbteTipo <= 9)
        return QStringLiteral("B");
    return {};
}

bool esNota(int cbteTipo)
{
    return cbteTipo == 2 || cbteTipo == 3 || cbteTipo == 7 || cbteTipo == 8;
}

qint64 centavos(const QString &importe)
{
    return std::llround(importe.toDouble() * 100.0);
}

bool cuitValido(const QString &cuit)
{
    if (cuit.size() != 11)
        return false;
    static const int pesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += cuit.at(i).digitValue() * pesos[i];
    int digito = 11 - suma % 11;
    if (digito == 11)
        digito = 0;
    return digito != 10 && digito == cuit.at(10).digitValue();
}

QString caeNuevo()
{
    QString cae = QStringLiteral("7");
    for (int i = 0; i < 13; ++i)
        cae += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return cae;
}

const QString fecha = QStringLiteral("yyyyMMdd");
} // namespace

ServicioWsfe::ServicioWsfe(EstadoArca &estado) : m_estado(estado) {}

QStringList ServicioWsfe::operaciones()
{
    return QStringList{QStringLiteral("FEDummy"), QStringLiteral("FECompUltimoAutorizado"),
                       QStringLiteral("FECAESolicitar"), QStringLiteral("FECompConsultar"),
                       QStringLiteral("FEParamGetCondicionIvaReceptor")} +
           ServicioCaea::operaciones();
}

HttpResponse ServicioWsfe::atender(const QString &operacion, xmlNodePtr elemento,
                                   std::optional<FallaArmada::Tipo> falla)
{
    QByteArray cuerpo;
    if (operacion == QLatin1String("FEDummy"))
        cuerpo = respuesta(operacion, [](QXmlStreamWriter &w) {
            w.writeTextElement(QStringLiteral("AppServer"), QStringLiteral("OK"));
            w.writeTextElement(QStringLiteral("DbServer"), QStringLiteral("OK"));
            w.writeTextElement(QStringLiteral("AuthServer"), QStringLiteral("OK"));
        });
    else if (operacion == QLatin1String("FECompUltimoAutorizado"))
        cuerpo = ultimoAutorizado(elemento);
    else if (operacion == QLatin1String("FECAESolicitar"))
        cuerpo = solicitar(elemento, falla);
    else if (operacion == QLatin1String("FECompConsultar"))
        cuerpo = consultar(elemento);
    else if (ServicioCaea::operaciones().contains(operacion))
        cuerpo = ServicioCaea(*this).atender(operacion, elemento, falla);
    else
        cuerpo = condicionesIva(elemento);
    return {200, "text/xml; charset=utf-8", cuerpo};
}

QByteArray ServicioWsfe::respuesta(const QString &operacion,
                                   const std::function<void(QXmlStreamWriter &)> &cuerpo)
{
    return SoapWriter::envelope([&](QXmlStreamWriter &w) {
        w.writeStartElement(operacion + QStringLiteral("Response"));
        w.writeDefaultNamespace(QString::fromLatin1(espacio));
        w.writeStartElement(operacion + QStringLiteral("Result"));
        cuerpo(w);
        w.writeEndElement();
        w.writeEndElement();
    });
}

void ServicioWsfe::escribirMensajes(QXmlStreamWriter &w, const QString &lista, const QString &elemento,
                                    const QList<Mensaje> &mensajes)
{
    if (mensajes.isEmpty())
        return;
    w.writeStartElement(lista);
    for (const Mensaje &m : mensajes) {
        w.writeStartElement(elemento);
        w.writeTextElement(QStringLiteral("Code"), QString::number(m.code));
        w.writeTextElement(QStringLiteral("Msg"), m.msg);
        w.writeEndElement();
    }
    w.writeEndElement();
}

std::optional<ServicioWsfe::Mensaje> ServicioWsfe::autenticar(xmlNodePtr elemento, qint64 *cuit) const
{
    const xmlNodePtr auth = XmlDocument::child(elemento, "Auth");
    const TicketArca *ticket =
        m_estado.ticketDe(XmlDocument::childText(auth, "Token"), XmlDocument::childText(auth, "Sign"));
    if (!ticket || ticket->servicio != QLatin1String("wsfe"))
        return Mensaje{600,
                       QStringLiteral("ValidacionDeToken: No validaron las credenciales del token/sign.")};
    if (ticket->vence <= QDateTime::currentDateTimeUtc())
        return Mensaje{600, QStringLiteral("ValidacionDeToken: El token ha expirado.")};
    *cuit = XmlDocument::childText(auth, "Cuit").toLongLong();
    if (*cuit != ticket->cuit)
        return Mensaje{601, QStringLiteral("CUIT representada no incluida en Token")};
    return std::nullopt;
}

QByteArray ServicioWsfe::ultimoAutorizado(xmlNodePtr elemento)
{
    qint64 cuit = 0;
    const std::optional<Mensaje> error = autenticar(elemento, &cuit);
    const int ptoVta = XmlDocument::childText(elemento, "PtoVta").toInt();
    const int cbteTipo = XmlDocument::childText(elemento, "CbteTipo").toInt();
    return respuesta(QStringLiteral("FECompUltimoAutorizado"), [&](QXmlStreamWriter &w) {
        w.writeTextElement(QStringLiteral("PtoVta"), QString::number(ptoVta));
        w.writeTextElement(QStringLiteral("CbteTipo"), QString::number(cbteTipo));
        w.writeTextElement(QStringLiteral("CbteNro"),
                           QString::number(error ? 0 : m_estado.ultimo(ptoVta, cbteTipo)));
        if (error)
            escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
    });
}

QList<ServicioWsfe::Mensaje> ServicioWsfe::observar(const XmlNode &detalle, int cbteTipo) const
{
    QList<Mensaje> obs;
    const QString letra = letraDe(cbteTipo);
    const QString condicion = detalle.childText(QStringLiteral("CondicionIVAReceptorId"));
    if (condicion.isEmpty()) {
        obs.append(
            {10246, QStringLiteral("Campo Condicion Frente al IVA del receptor es obligatorio conforme a lo "
                                   "reglamentado por la Resolucion General Nro 5616. Para mas informacion "
                                   "consular metodo FEParamGetCondicionIvaReceptor")});
    } else {
        const auto it = std::find_if(condiciones.begin(), condiciones.end(),
                                     [&](const CondicionIva &c) { return c.id == condicion.toInt(); });
        if (it == condiciones.end() ||
            !QString::fromLatin1(it->clase).split(QLatin1Char('/')).contains(letra))
            obs.append({10242, QStringLiteral(
                                   "El campo Condicion IVA receptor no es un valor valido. Consular metodo "
                                   "FEParamGetCondicionIvaReceptor")});
    }
    const XmlNode *asociados = detalle.child(QStringLiteral("CbtesAsoc"));
    if (esNota(cbteTipo) && (!asociados || asociados->children.empty()) &&
        !detalle.child(QStringLiteral("PeriodoAsoc")))
        obs.append(
            {10197, QStringLiteral("Si el comprobante es Debito o Credito, enviar estructura CbteAsoc o "
                                   "PeriodoAsoc.")});
    const int docTipo = detalle.childText(QStringLiteral("DocTipo")).toInt();
    if (letra == QLatin1String("A") && docTipo != 80)
        obs.append({10013, QStringLiteral(
                               "Para comprobantes clase A el campo DocTipo debe ser igual a 80 (CUIT).")});
    if (docTipo == 80 && !cuitValido(detalle.childText(QStringLiteral("DocNro"))))
        obs.append({10015, QStringLiteral("El campo DocNro no es un CUIT valido.")});

    const qint64 total = centavos(detalle.childText(QStringLiteral("ImpTotal")));
    const qint64 neto = centavos(detalle.childText(QStringLiteral("ImpNeto")));
    const qint64 iva = centavos(detalle.childText(QStringLiteral("ImpIVA")));
    const qint64 suma = neto + iva + centavos(detalle.childText(QStringLiteral("ImpTrib"))) +
                        centavos(detalle.childText(QStringLiteral("ImpOpEx"))) +
                        centavos(detalle.childText(QStringLiteral("ImpTotConc")));
    if (total != suma)
        obs.append({10048, QStringLiteral(
                               "El campo 'Importe Total' ImpTotal, debe ser igual a la suma de ImpTotConc + "
                               "ImpNeto + ImpOpEx + ImpTrib + ImpIVA.")});
    const XmlNode *alicuotasIva = detalle.child(QStringLiteral("Iva"));
    if (!alicuotasIva || alicuotasIva->children.empty()) {
        if (neto > 0)
            obs.append({10070, QStringLiteral("Si ImpNeto es mayor a 0 el objeto IVA es obligatorio.")});
        return obs;
    }
    qint64 bases = 0;
    qint64 importes = 0;
    for (const XmlNode &alicuota : alicuotasIva->children) {
        const int id = alicuota.childText(QStringLiteral("Id")).toInt();
        if (std::none_of(alicuotas.begin(), alicuotas.end(), [&](const auto &a) { return a.first == id; }))
            obs.append({10051, QStringLiteral("El campo Id de AlicIva no es valido. Consultar metodo "
                                              "FEParamGetTiposIva.")});
        bases += centavos(alicuota.childText(QStringLiteral("BaseImp")));
        importes += centavos(alicuota.childText(QStringLiteral("Importe")));
    }
    if (importes != iva)
        obs.append({10061, QStringLiteral(
                               "La suma de los campos Importe en AlicIva debe ser igual al valor ingresado "
                               "en ImpIVA.")});
    if (bases != neto)
        obs.append({10062, QStringLiteral(
                               "La suma de los campos BaseImp en AlicIva debe ser igual al valor ingresado "
                               "en ImpNeto.")});
    return obs;
}

void ServicioWsfe::sembrarOtro(int ptoVta, int cbteTipo, const XmlNode &detalle)
{
    // Another voucher under the number the client asks for: another buyer and total.
    ComprobanteArca otro;
    otro.ptoVta = ptoVta;
    otro.cbteTipo = cbteTipo;
    otro.numero = m_estado.ultimo(ptoVta, cbteTipo) + 1;
    otro.detalle = detalle;
    otro.detalle.setChildText(QStringLiteral("CbteDesde"), QString::number(otro.numero));
    otro.detalle.setChildText(QStringLiteral("CbteHasta"), QString::number(otro.numero));
    otro.detalle.setChildText(QStringLiteral("DocTipo"), QStringLiteral("80"));
    otro.detalle.setChildText(QStringLiteral("DocNro"), QStringLiteral("30500010912"));
    const double total = detalle.childText(QStringLiteral("ImpTotal")).toDouble() + 100.0;
    otro.detalle.setChildText(QStringLiteral("ImpTotal"), QString::number(total, 'f', 2));
    otro.cae = caeNuevo();
    otro.caeFchVto = QDate::currentDate().addDays(10).toString(fecha);
    otro.fchProceso = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    otro.sembrado = true;
    m_estado.autorizar(otro);
}

QByteArray ServicioWsfe::solicitar(xmlNodePtr elemento, std::optional<FallaArmada::Tipo> falla)
{
    const QString operacion = QStringLiteral("FECAESolicitar");
    qint64 cuit = 0;
    if (const std::optional<Mensaje> error = autenticar(elemento, &cuit))
        return respuesta(operacion, [&](QXmlStreamWriter &w) {
            escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
        });

    const xmlNodePtr pedido = XmlDocument::child(elemento, "FeCAEReq");
    const xmlNodePtr cabecera = XmlDocument::child(pedido, "FeCabReq");
    const QList<xmlNodePtr> detalles =
        XmlDocument::children(XmlDocument::child(pedido, "FeDetReq"), "FECAEDetRequest");
    const int ptoVta = XmlDocument::childText(cabecera, "PtoVta").toInt();
    const int cbteTipo = XmlDocument::childText(cabecera, "CbteTipo").toInt();
    const int cantReg = XmlDocument::childText(cabecera, "CantReg").toInt();

    QList<Mensaje> errores;
    if (!cabecera || detalles.size() != 1 || cantReg != 1)
        errores.append(
            {10001, QStringLiteral("CantReg debe ser igual a la cantidad de FECAEDetRequest informados "
                                   "(este servicio simulado acepta uno por pedido).")});
    else if (letraDe(cbteTipo).isEmpty())
        errores.append(
            {10007, QStringLiteral("El campo CbteTipo no es valido. Consultar metodo FEParamGetTiposCbte.")});
    if (!errores.isEmpty())
        return respuesta(operacion, [&](QXmlStreamWriter &w) {
            escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), errores);
        });

    XmlNode detalle = XmlNode::from(detalles.first());
    const qint64 desde = detalle.childText(QStringLiteral("CbteDesde")).toLongLong();
    const qint64 hasta = detalle.childText(QStringLiteral("CbteHasta")).toLongLong();
    if (detalle.childText(QStringLiteral("CbteFch")).isEmpty())
        detalle.setChildText(QStringLiteral("CbteFch"), QDate::currentDate().toString(fecha));
    const QDate fechaCbte = QDate::fromString(detalle.childText(QStringLiteral("CbteFch")), fecha);
    m_estado.contarSolicitud(ptoVta, cbteTipo, desde);

    if (falla == FallaArmada::Tipo::Numero10016Otro)
        sembrarOtro(ptoVta, cbteTipo, detalle);

    const qint64 ultimo = m_estado.ultimo(ptoVta, cbteTipo);
    const ComprobanteArca *anterior = m_estado.comprobante(ptoVta, cbteTipo, ultimo);
    const QDate fechaAnterior =
        anterior ? QDate::fromString(anterior->detalle.childText(QStringLiteral("CbteFch")), fecha) : QDate();
    const bool numeroValido = desde == hasta && desde == ultimo + 1 && fechaCbte.isValid() &&
                              (!fechaAnterior.isValid() || fechaCbte >= fechaAnterior);

    QList<Mensaje> obs;
    if (falla == FallaArmada::Tipo::Rechazo10242)
        obs = {
            {10242, QStringLiteral("El campo Condicion IVA receptor no es un valor valido. Consular metodo "
                                   "FEParamGetCondicionIvaReceptor")}};
    else if (falla == FallaArmada::Tipo::Rechazo10246)
        obs = {
            {10246, QStringLiteral("Campo Condicion Frente al IVA del receptor es obligatorio conforme a lo "
                                   "reglamentado por la Resolucion General Nro 5616.")}};
    else if (falla == FallaArmada::Tipo::Rechazo10197)
        obs = {
            {10197, QStringLiteral(
                        "Si el comprobante es Debito o Credito, enviar estructura CbteAsoc o PeriodoAsoc.")}};
    else if (numeroValido)
        obs = observar(detalle, cbteTipo);

    const bool aprobado = numeroValido && obs.isEmpty();
    ComprobanteArca comprobante;
    if (aprobado) {
        comprobante = {ptoVta,
                       cbteTipo,
                       desde,
                       detalle,
                       caeNuevo(),
                       fechaCbte.addDays(10).toString(fecha),
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")),
                       false,
                       QString()};
        m_estado.autorizar(comprobante);
    }
    // Authorized, yet answered as a retry of a voucher already there would be.
    const bool comoReintento = aprobado && falla == FallaArmada::Tipo::Numero10016Mismo;
    if (!numeroValido || comoReintento)
        errores.append(
            {10016, QStringLiteral("El numero o fecha del comprobante no se corresponde con el proximo a "
                                   "autorizar. Consultar metodo FECompUltimoAutorizado.")});
    const bool informarAprobado = aprobado && !comoReintento;
    const QString resultado = informarAprobado ? QStringLiteral("A") : QStringLiteral("R");

    return respuesta(operacion, [&](QXmlStreamWriter &w) {
        w.writeStartElement(QStringLiteral("FeCabResp"));
        w.writeTextElement(QStringLiteral("Cuit"), QString::number(cuit));
        w.writeTextElement(QStringLiteral("PtoVta"), QString::number(ptoVta));
        w.writeTextElement(QStringLiteral("CbteTipo"), QString::number(cbteTipo));
        w.writeTextElement(QStringLiteral("FchProceso"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
        w.writeTextElement(QStringLiteral("CantReg"), QString::number(cantReg));
        w.writeTextElement(QStringLiteral("Resultado"), resultado);
        w.writeTextElement(QStringLiteral("Reproceso"), QStringLiteral("N"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("FeDetResp"));
        w.writeStartElement(QStringLiteral("FECAEDetResponse"));
        for (const char *campo : {"Concepto", "DocTipo", "DocNro", "CbteDesde", "CbteHasta", "CbteFch"})
            w.writeTextElement(QLatin1String(campo), detalle.childText(QLatin1String(campo)));
        w.writeTextElement(QStringLiteral("Resultado"), resultado);
        escribirMensajes(w, QStringLiteral("Observaciones"), QStringLiteral("Obs"), obs);
        w.writeTextElement(QStringLiteral("CAE"), informarAprobado ? comprobante.cae : QString());
        w.writeTextElement(QStringLiteral("CAEFchVto"), informarAprobado ? comprobante.caeFchVto : QString());
        w.writeEndElement();
        w.writeEndElement();
        escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), errores);
    });
}

QByteArray ServicioWsfe::consultar(xmlNodePtr elemento)
{
    qint64 cuit = 0;
    std::optional<Mensaje> error = autenticar(elemento, &cuit);
    const xmlNodePtr pedido = XmlDocument::child(elemento, "FeCompConsReq");
    const ComprobanteArca *c =
        error ? nullptr
              : m_estado.comprobante(XmlDocument::childText(pedido, "PtoVta").toInt(),
                                     XmlDocument::childText(pedido, "CbteTipo").toInt(),
                                     XmlDocument::childText(pedido, "CbteNro").toLongLong());
    if (!error && !c)
        error = Mensaje{
            602, QStringLiteral("No existen datos en nuestros registros para los parametros ingresados.")};
    return respuesta(QStringLiteral("FECompConsultar"), [&](QXmlStreamWriter &w) {
        if (c) {
            w.writeStartElement(QStringLiteral("ResultGet"));
            c->detalle.writeChildren(w);
            w.writeTextElement(QStringLiteral("Resultado"), QStringLiteral("A"));
            w.writeTextElement(QStringLiteral("CodAutorizacion"), c->cae);
            w.writeTextElement(QStringLiteral("EmisionTipo"),
                               c->caea.isEmpty() ? QStringLiteral("CAE") : QStringLiteral("CAEA"));
            w.writeTextElement(QStringLiteral("FchVto"), c->caeFchVto);
            w.writeTextElement(QStringLiteral("FchProceso"), c->fchProceso);
            w.writeTextElement(QStringLiteral("PtoVta"), QString::number(c->ptoVta));
            w.writeTextElement(QStringLiteral("CbteTipo"), QString::number(c->cbteTipo));
            w.writeEndElement();
        }
        if (error)
            escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
    });
}

QByteArray ServicioWsfe::condicionesIva(xmlNodePtr elemento)
{
    qint64 cuit = 0;
    const std::optional<Mensaje> error = autenticar(elemento, &cuit);
    const QString clase = XmlDocument::childText(elemento, "ClaseCmp");
    return respuesta(QStringLiteral("FEParamGetCondicionIvaReceptor"), [&](QXmlStreamWriter &w) {
        if (error) {
            escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
            return;
        }
        w.writeStartElement(QStringLiteral("ResultGet"));
        for (const CondicionIva &c : condiciones) {
            if (!clase.isEmpty() && !QString::fromLatin1(c.clase).split(QLatin1Char('/')).contains(clase))
                continue;
            w.writeStartElement(QStringLiteral("CondicionIvaReceptor"));
            w.writeTextElement(QStringLiteral("Id"), QString::number(c.id));
            w.writeTextElement(QStringLiteral("Desc"), QString::fromUtf8(c.desc));
            w.writeTextElement(QStringLiteral("Cmp_Clase"), QString::fromLatin1(c.clase));
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}
