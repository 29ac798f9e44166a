#include "ServicioCaea.h"
#include "EstadoArca.h"
#include "ServicioWsfe.h"
#include "XmlDocument.h"
#include <QDate>
#include <QRandomGenerator>
#include <QXmlStreamWriter>

namespace {
const QString fecha = QStringLiteral("yyyyMMdd");
const QString marca = QStringLiteral("yyyyMMddhhmmss");

// This stand-in's own codes for the advance code's refusals (a client acts on the
// answer having no code, and shows Code and Msg).
constexpr int codigoFueraDePlazo = 15001;
constexpr int codigoYaOtorgado = 15008;
constexpr int codigoCaeaInvalido = 1500;
constexpr int codigoInformeVencido = 1501;
constexpr int codigoFueraDeVigencia = 1502;
constexpr int codigoConMovimiento = 1503;
constexpr int codigoYaInformado = 1504;
constexpr int codigoSinDatos = 602;

QString codigoNuevo()
{
    QString caea = QStringLiteral("3");
    for (int i = 0; i < 13; ++i)
        caea += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    return caea;
}

void escribirCaea(QXmlStreamWriter &w, const CaeaArca &c)
{
    w.writeStartElement(QStringLiteral("ResultGet"));
    w.writeTextElement(QStringLiteral("CAEA"), c.caea);
    w.writeTextElement(QStringLiteral("Periodo"), QString::number(c.periodo));
    w.writeTextElement(QStringLiteral("Orden"), QString::number(c.orden));
    w.writeTextElement(QStringLiteral("FchVigDesde"), c.desde.toString(fecha));
    w.writeTextElement(QStringLiteral("FchVigHasta"), c.hasta.toString(fecha));
    w.writeTextElement(QStringLiteral("FchTopeInf"), c.tope.toString(fecha));
    w.writeTextElement(QStringLiteral("FchProceso"), c.fchProceso);
    w.writeEndElement();
}
} // namespace

ServicioCaea::ServicioCaea(ServicioWsfe &wsfe) : m_wsfe(wsfe) {}

QStringList ServicioCaea::operaciones()
{
    return {QStringLiteral("FECAEASolicitar"), QStringLiteral("FECAEAConsultar"),
            QStringLiteral("FECAEARegInformativo"), QStringLiteral("FECAEASinMovimientoInformar"),
            QStringLiteral("FECAEASinMovimientoConsultar")};
}

QByteArray ServicioCaea::atender(const QString &operacion, xmlNodePtr elemento,
                                 std::optional<FallaArmada::Tipo> falla)
{
    if (operacion == QLatin1String("FECAEASolicitar"))
        return solicitar(elemento, false);
    if (operacion == QLatin1String("FECAEAConsultar"))
        return solicitar(elemento, true);
    if (operacion == QLatin1String("FECAEARegInformativo"))
        return informar(elemento, falla);
    if (operacion == QLatin1String("FECAEASinMovimientoConsultar"))
        return sinMovimientoConsultado(elemento);
    return sinMovimiento(elemento);
}

QByteArray ServicioCaea::solicitar(xmlNodePtr elemento, bool consulta)
{
    using Mensaje = ServicioWsfe::Mensaje;
    EstadoArca &estado = m_wsfe.m_estado;
    const QString operacion =
        consulta ? QStringLiteral("FECAEAConsultar") : QStringLiteral("FECAEASolicitar");
    qint64 cuit = 0;
    std::optional<Mensaje> error = m_wsfe.autenticar(elemento, &cuit);
    const int periodo = XmlDocument::childText(elemento, "Periodo").toInt();
    const int orden = XmlDocument::childText(elemento, "Orden").toInt();
    const QDate mes(periodo / 100, periodo % 100, 1);
    const CaeaArca *dado = error ? nullptr : estado.caea(cuit, periodo, orden);
    std::optional<CaeaArca> nuevo;
    if (!error && (!mes.isValid() || (orden != 1 && orden != 2))) {
        error = Mensaje{
            codigoFueraDePlazo,
            QStringLiteral("Periodo (aaaamm) u Orden (1 o 2) invalidos: %1 %2").arg(periodo).arg(orden)};
    } else if (!error && consulta && !dado) {
        error =
            Mensaje{codigoSinDatos,
                    QStringLiteral("No existen datos en nuestros registros para los parametros ingresados.")};
    } else if (!error && !consulta && dado) {
        error =
            Mensaje{codigoYaOtorgado,
                    QStringLiteral("El CAEA para el periodo %1 orden %2 ya fue otorgado. Consultar metodo "
                                   "FECAEAConsultar.")
                        .arg(periodo)
                        .arg(orden)};
        dado = nullptr;
    } else if (!error && !consulta) {
        CaeaArca c;
        c.cuit = cuit;
        c.periodo = periodo;
        c.orden = orden;
        c.desde = orden == 1 ? mes : mes.addDays(15);
        c.hasta = orden == 1 ? mes.addDays(14) : mes.addMonths(1).addDays(-1);
        c.tope = c.hasta.addDays(diasParaInformar);
        const QDate hoy = estado.ahora().date();
        if (hoy < c.desde.addDays(-diasAntes) || hoy >= c.desde) {
            error =
                Mensaje{codigoFueraDePlazo,
                        QStringLiteral("El CAEA del periodo %1 orden %2 se solicita dentro de los %3 dias "
                                       "corridos anteriores a su inicio (%4).")
                            .arg(periodo)
                            .arg(orden)
                            .arg(diasAntes)
                            .arg(c.desde.toString(QStringLiteral("dd/MM/yyyy")))};
        } else {
            c.caea = codigoNuevo();
            c.fchProceso = estado.ahora().toString(marca);
            estado.otorgar(c);
            nuevo = c;
        }
    }
    return ServicioWsfe::respuesta(operacion, [&](QXmlStreamWriter &w) {
        if (nuevo)
            escribirCaea(w, *nuevo);
        else if (dado)
            escribirCaea(w, *dado);
        if (error)
            ServicioWsfe::escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
    });
}

QByteArray ServicioCaea::informar(xmlNodePtr elemento, std::optional<FallaArmada::Tipo> falla)
{
    using Mensaje = ServicioWsfe::Mensaje;
    EstadoArca &estado = m_wsfe.m_estado;
    const QString operacion = QStringLiteral("FECAEARegInformativo");
    qint64 cuit = 0;
    if (const std::optional<Mensaje> error = m_wsfe.autenticar(elemento, &cuit))
        return ServicioWsfe::respuesta(operacion, [&](QXmlStreamWriter &w) {
            ServicioWsfe::escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
        });
    const xmlNodePtr pedido = XmlDocument::child(elemento, "FeCAEARegInfReq");
    const xmlNodePtr cabecera = XmlDocument::child(pedido, "FeCabReq");
    const QList<xmlNodePtr> detalles =
        XmlDocument::children(XmlDocument::child(pedido, "FeDetReq"), "FECAEADetRequest");
    const int ptoVta = XmlDocument::childText(cabecera, "PtoVta").toInt();
    const int cbteTipo = XmlDocument::childText(cabecera, "CbteTipo").toInt();
    const int cantReg = XmlDocument::childText(cabecera, "CantReg").toInt();
    if (!cabecera || detalles.size() != 1 || cantReg != 1)
        return ServicioWsfe::respuesta(operacion, [&](QXmlStreamWriter &w) {
            ServicioWsfe::escribirMensajes(
                w, QStringLiteral("Errors"), QStringLiteral("Err"),
                {{10001, QStringLiteral("CantReg debe ser igual a la cantidad de FECAEADetRequest informados "
                                        "(este servicio simulado acepta uno por pedido).")}});
        });

    XmlNode detalle = XmlNode::from(detalles.first());
    const QString codigo = detalle.childText(QStringLiteral("CAEA"));
    const QString generado = detalle.childText(QStringLiteral("CbteFchHsGen"));
    // Kept as FECompConsultar gives it back: the common detail only.
    std::erase_if(detalle.children, [](const XmlNode &n) {
        return n.name == QLatin1String("CAEA") || n.name == QLatin1String("CbteFchHsGen");
    });
    const qint64 desde = detalle.childText(QStringLiteral("CbteDesde")).toLongLong();
    const qint64 hasta = detalle.childText(QStringLiteral("CbteHasta")).toLongLong();
    const QDate fechaCbte = QDate::fromString(detalle.childText(QStringLiteral("CbteFch")), fecha);
    estado.contarSolicitud(ptoVta, cbteTipo, desde);

    QList<Mensaje> errores;
    QList<Mensaje> obs;
    const CaeaArca *caea = estado.caeaDe(cuit, codigo);
    const QDate hoy = estado.ahora().date();
    if (!caea) {
        errores.append({codigoCaeaInvalido,
                        QStringLiteral("El CAEA %1 no fue otorgado a la CUIT %2.").arg(codigo).arg(cuit)});
    } else if (hoy > caea->tope) {
        errores.append({codigoInformeVencido,
                        QStringLiteral("El plazo para informar los comprobantes del CAEA %1 vencio el %2.")
                            .arg(codigo, caea->tope.toString(QStringLiteral("dd/MM/yyyy")))});
    } else if (!fechaCbte.isValid() || fechaCbte < caea->desde || fechaCbte > caea->hasta) {
        errores.append({codigoFueraDeVigencia,
                        QStringLiteral("La fecha del comprobante no esta dentro de la vigencia del CAEA %1.")
                            .arg(codigo)});
    } else if (desde != hasta || desde != estado.ultimo(ptoVta, cbteTipo) + 1) {
        errores.append({10016, QStringLiteral("El numero del comprobante no se corresponde con el proximo a "
                                              "informar. Consultar metodo FECompUltimoAutorizado.")});
    } else if (falla == FallaArmada::Tipo::RechazoInforme) {
        obs.append({10048, QStringLiteral("El campo 'Importe Total' ImpTotal, debe ser igual a la suma de "
                                          "ImpTotConc + ImpNeto + ImpOpEx + ImpTrib + ImpIVA.")});
    } else {
        obs = m_wsfe.observar(detalle, cbteTipo);
    }
    const bool aceptado = errores.isEmpty() && obs.isEmpty();
    if (aceptado) {
        ComprobanteArca c;
        c.ptoVta = ptoVta;
        c.cbteTipo = cbteTipo;
        c.numero = desde;
        c.detalle = detalle;
        c.cae = codigo;
        c.caeFchVto = caea->hasta.toString(fecha);
        c.fchProceso = generado.isEmpty() ? estado.ahora().toString(marca) : generado;
        c.caea = codigo;
        estado.autorizar(c);
    }
    const QString resultado = aceptado ? QStringLiteral("A") : QStringLiteral("R");
    return ServicioWsfe::respuesta(operacion, [&](QXmlStreamWriter &w) {
        w.writeStartElement(QStringLiteral("FeCabResp"));
        w.writeTextElement(QStringLiteral("Cuit"), QString::number(cuit));
        w.writeTextElement(QStringLiteral("PtoVta"), QString::number(ptoVta));
        w.writeTextElement(QStringLiteral("CbteTipo"), QString::number(cbteTipo));
        w.writeTextElement(QStringLiteral("FchProceso"), estado.ahora().toString(marca));
        w.writeTextElement(QStringLiteral("CantReg"), QString::number(cantReg));
        w.writeTextElement(QStringLiteral("Resultado"), resultado);
        w.writeTextElement(QStringLiteral("Reproceso"), QStringLiteral("N"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("FeDetResp"));
        w.writeStartElement(QStringLiteral("FECAEADetResponse"));
        for (const char *campo : {"Concepto", "DocTipo", "DocNro", "CbteDesde", "CbteHasta", "CbteFch"})
            w.writeTextElement(QLatin1String(campo), detalle.childText(QLatin1String(campo)));
        w.writeTextElement(QStringLiteral("Resultado"), resultado);
        ServicioWsfe::escribirMensajes(w, QStringLiteral("Observaciones"), QStringLiteral("Obs"), obs);
        w.writeTextElement(QStringLiteral("CAEA"), codigo);
        w.writeEndElement();
        w.writeEndElement();
        ServicioWsfe::escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), errores);
    });
}

QByteArray ServicioCaea::sinMovimiento(xmlNodePtr elemento)
{
    using Mensaje = ServicioWsfe::Mensaje;
    EstadoArca &estado = m_wsfe.m_estado;
    qint64 cuit = 0;
    std::optional<Mensaje> error = m_wsfe.autenticar(elemento, &cuit);
    const int ptoVta = XmlDocument::childText(elemento, "PtoVta").toInt();
    const QString codigo = XmlDocument::childText(elemento, "CAEA");
    const CaeaArca *caea = error ? nullptr : estado.caeaDe(cuit, codigo);
    const QDate hoy = estado.ahora().date();
    const QString proceso = estado.ahora().toString(marca);
    if (error) {
    } else if (!caea) {
        error = Mensaje{codigoCaeaInvalido,
                        QStringLiteral("El CAEA %1 no fue otorgado a la CUIT %2.").arg(codigo).arg(cuit)};
    } else if (hoy <= caea->hasta) {
        error =
            Mensaje{codigoFueraDeVigencia,
                    QStringLiteral("El CAEA %1 esta vigente hasta el %2: el punto de venta sin movimiento "
                                   "se informa despues.")
                        .arg(codigo, caea->hasta.toString(QStringLiteral("dd/MM/yyyy")))};
    } else if (hoy > caea->tope) {
        error = Mensaje{codigoInformeVencido,
                        QStringLiteral("El plazo para informar el CAEA %1 vencio el %2.")
                            .arg(codigo, caea->tope.toString(QStringLiteral("dd/MM/yyyy")))};
    } else if (estado.tieneMovimiento(codigo, ptoVta)) {
        error = Mensaje{codigoConMovimiento,
                        QStringLiteral("El punto de venta %1 tiene comprobantes informados con el CAEA %2.")
                            .arg(ptoVta)
                            .arg(codigo)};
    } else if (estado.sinMovimiento(codigo, ptoVta)) {
        error =
            Mensaje{codigoYaInformado,
                    QStringLiteral("El punto de venta %1 ya fue informado sin movimiento para el CAEA %2.")
                        .arg(ptoVta)
                        .arg(codigo)};
    } else {
        estado.informarSinMovimiento({codigo, ptoVta, proceso});
    }
    return ServicioWsfe::respuesta(QStringLiteral("FECAEASinMovimientoInformar"), [&](QXmlStreamWriter &w) {
        w.writeTextElement(QStringLiteral("CAEA"), codigo);
        w.writeTextElement(QStringLiteral("FchProceso"), proceso);
        w.writeTextElement(QStringLiteral("PtoVta"), QString::number(ptoVta));
        w.writeTextElement(QStringLiteral("Resultado"), error ? QStringLiteral("R") : QStringLiteral("A"));
        if (error)
            ServicioWsfe::escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
    });
}

QByteArray ServicioCaea::sinMovimientoConsultado(xmlNodePtr elemento)
{
    using Mensaje = ServicioWsfe::Mensaje;
    EstadoArca &estado = m_wsfe.m_estado;
    qint64 cuit = 0;
    std::optional<Mensaje> error = m_wsfe.autenticar(elemento, &cuit);
    const int ptoVta = XmlDocument::childText(elemento, "PtoVta").toInt();
    const QString codigo = XmlDocument::childText(elemento, "CAEA");
    const SinMovimientoArca *informado = nullptr;
    if (!error && !estado.caeaDe(cuit, codigo))
        error = Mensaje{codigoCaeaInvalido,
                        QStringLiteral("El CAEA %1 no fue otorgado a la CUIT %2.").arg(codigo).arg(cuit)};
    else if (!error)
        informado = estado.sinMovimiento(codigo, ptoVta);
    return ServicioWsfe::respuesta(QStringLiteral("FECAEASinMovimientoConsultar"), [&](QXmlStreamWriter &w) {
        if (informado) {
            w.writeStartElement(QStringLiteral("ResultGet"));
            w.writeStartElement(QStringLiteral("FECAEASinMov"));
            w.writeTextElement(QStringLiteral("CAEA"), informado->caea);
            w.writeTextElement(QStringLiteral("FchProceso"), informado->fchProceso);
            w.writeTextElement(QStringLiteral("PtoVta"), QString::number(informado->ptoVta));
            w.writeEndElement();
            w.writeEndElement();
        } else if (!error) {
            error = Mensaje{602, QStringLiteral("Sin resultados: el punto de venta %1 no fue informado sin "
                                                "movimiento para el CAEA %2.")
                                     .arg(ptoVta)
                                     .arg(codigo)};
        }
        if (error)
            ServicioWsfe::escribirMensajes(w, QStringLiteral("Errors"), QStringLiteral("Err"), {*error});
    });
}
