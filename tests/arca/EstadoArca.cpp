#include "EstadoArca.h"
#include <algorithm>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

EstadoArca::EstadoArca(const QString &archivo) : m_archivo(archivo) {}

bool EstadoArca::cargar(QString *error)
{
    if (m_archivo.isEmpty() || !QFile::exists(m_archivo))
        return true;
    QFile archivo(m_archivo);
    if (!archivo.open(QIODevice::ReadOnly)) {
        *error = archivo.errorString();
        return false;
    }
    QJsonParseError problema;
    const QJsonObject raiz = QJsonDocument::fromJson(archivo.readAll(), &problema).object();
    if (problema.error != QJsonParseError::NoError) {
        *error = problema.errorString();
        return false;
    }
    for (const QJsonValue &v : raiz.value(QStringLiteral("series")).toArray()) {
        const QJsonObject s = v.toObject();
        m_ultimos[{s[QStringLiteral("ptoVta")].toInt(), s[QStringLiteral("cbteTipo")].toInt()}] =
            s[QStringLiteral("ultimo")].toInteger();
    }
    for (const QJsonValue &v : raiz.value(QStringLiteral("comprobantes")).toArray()) {
        const QJsonObject c = v.toObject();
        ComprobanteArca comprobante;
        comprobante.ptoVta = c[QStringLiteral("ptoVta")].toInt();
        comprobante.cbteTipo = c[QStringLiteral("cbteTipo")].toInt();
        comprobante.numero = c[QStringLiteral("numero")].toInteger();
        comprobante.detalle = XmlNode::fromJson(c[QStringLiteral("detalle")].toObject());
        comprobante.cae = c[QStringLiteral("cae")].toString();
        comprobante.caeFchVto = c[QStringLiteral("caeFchVto")].toString();
        comprobante.fchProceso = c[QStringLiteral("fchProceso")].toString();
        comprobante.sembrado = c[QStringLiteral("sembrado")].toBool();
        comprobante.caea = c[QStringLiteral("caea")].toString();
        const Clave clave{comprobante.ptoVta, comprobante.cbteTipo, comprobante.numero};
        m_comprobantes[clave] = comprobante;
        m_solicitudes[clave] = c[QStringLiteral("solicitudes")].toInt();
    }
    for (const QJsonValue &v : raiz.value(QStringLiteral("tickets")).toArray()) {
        const QJsonObject t = v.toObject();
        m_tickets.push_back(
            {t[QStringLiteral("huella")].toString(), t[QStringLiteral("servicio")].toString(),
             t[QStringLiteral("token")].toString(), t[QStringLiteral("sign")].toString(),
             t[QStringLiteral("cuit")].toInteger(),
             QDateTime::fromString(t[QStringLiteral("vence")].toString(), Qt::ISODateWithMs)});
    }
    const auto dia = [](const QJsonValue &v) { return QDate::fromString(v.toString(), Qt::ISODate); };
    for (const QJsonValue &v : raiz.value(QStringLiteral("caeas")).toArray()) {
        const QJsonObject c = v.toObject();
        m_caeas.push_back({c[QStringLiteral("cuit")].toInteger(), c[QStringLiteral("periodo")].toInt(),
                           c[QStringLiteral("orden")].toInt(), c[QStringLiteral("caea")].toString(),
                           dia(c[QStringLiteral("desde")]), dia(c[QStringLiteral("hasta")]),
                           dia(c[QStringLiteral("tope")]), c[QStringLiteral("fchProceso")].toString()});
    }
    for (const QJsonValue &v : raiz.value(QStringLiteral("sinMovimiento")).toArray()) {
        const QJsonObject m = v.toObject();
        m_sinMovimiento.push_back({m[QStringLiteral("caea")].toString(), m[QStringLiteral("ptoVta")].toInt(),
                                   m[QStringLiteral("fchProceso")].toString()});
    }
    m_reloj = QDateTime::fromString(raiz.value(QStringLiteral("reloj")).toString(), Qt::ISODate);
    m_informados = raiz.value(QStringLiteral("informados")).toInt();
    m_logins = raiz.value(QStringLiteral("logins")).toInt();
    m_autorizadas = raiz.value(QStringLiteral("autorizadas")).toInt();
    m_solicitudesTotal = raiz.value(QStringLiteral("solicitudes")).toInt();
    m_repeticionesCortadas = raiz.value(QStringLiteral("repeticionesCortadas")).toInt();
    for (const QJsonValue &v : raiz.value(QStringLiteral("invalidos")).toArray())
        m_invalidos.append(v.toString());
    return true;
}

qint64 EstadoArca::ultimo(int ptoVta, int cbteTipo) const
{
    const auto it = m_ultimos.find({ptoVta, cbteTipo});
    return it == m_ultimos.end() ? 0 : it->second;
}

const ComprobanteArca *EstadoArca::comprobante(int ptoVta, int cbteTipo, qint64 numero) const
{
    const auto it = m_comprobantes.find({ptoVta, cbteTipo, numero});
    return it == m_comprobantes.end() ? nullptr : &it->second;
}

void EstadoArca::autorizar(const ComprobanteArca &comprobante)
{
    m_comprobantes[{comprobante.ptoVta, comprobante.cbteTipo, comprobante.numero}] = comprobante;
    qint64 &ultimo = m_ultimos[{comprobante.ptoVta, comprobante.cbteTipo}];
    ultimo = std::max(ultimo, comprobante.numero);
    if (!comprobante.caea.isEmpty())
        ++m_informados;
    else if (!comprobante.sembrado)
        ++m_autorizadas;
    guardar();
}

QDateTime EstadoArca::ahora() const
{
    return m_reloj.isValid() ? m_reloj : QDateTime::currentDateTime();
}

void EstadoArca::fijarReloj(const QDateTime &ahora)
{
    m_reloj = ahora;
    guardar();
}

const CaeaArca *EstadoArca::caea(qint64 cuit, int periodo, int orden) const
{
    for (const CaeaArca &c : m_caeas)
        if (c.cuit == cuit && c.periodo == periodo && c.orden == orden)
            return &c;
    return nullptr;
}

const CaeaArca *EstadoArca::caeaDe(qint64 cuit, const QString &codigo) const
{
    for (const CaeaArca &c : m_caeas)
        if (c.cuit == cuit && c.caea == codigo)
            return &c;
    return nullptr;
}

void EstadoArca::otorgar(const CaeaArca &caea)
{
    m_caeas.push_back(caea);
    guardar();
}

bool EstadoArca::tieneMovimiento(const QString &caea, int ptoVta) const
{
    return std::any_of(m_comprobantes.begin(), m_comprobantes.end(), [&](const auto &par) {
        return par.second.caea == caea && par.second.ptoVta == ptoVta;
    });
}

const SinMovimientoArca *EstadoArca::sinMovimiento(const QString &caea, int ptoVta) const
{
    for (const SinMovimientoArca &m : m_sinMovimiento)
        if (m.caea == caea && m.ptoVta == ptoVta)
            return &m;
    return nullptr;
}

void EstadoArca::informarSinMovimiento(const SinMovimientoArca &informe)
{
    m_sinMovimiento.push_back(informe);
    guardar();
}

void EstadoArca::contarSolicitud(int ptoVta, int cbteTipo, qint64 numero)
{
    ++m_solicitudes[{ptoVta, cbteTipo, numero}];
    ++m_solicitudesTotal;
    guardar();
}

const TicketArca *EstadoArca::ticketVigente(const QString &huella, const QString &servicio) const
{
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    for (const TicketArca &t : m_tickets)
        if (t.huella == huella && t.servicio == servicio && t.vence > ahora)
            return &t;
    return nullptr;
}

const TicketArca *EstadoArca::ticketDe(const QString &token, const QString &sign) const
{
    for (const TicketArca &t : m_tickets)
        if (t.token == token && t.sign == sign)
            return &t;
    return nullptr;
}

void EstadoArca::guardarTicket(const TicketArca &ticket)
{
    std::erase_if(m_tickets, [&](const TicketArca &t) {
        return t.huella == ticket.huella && t.servicio == ticket.servicio;
    });
    m_tickets.push_back(ticket);
    guardar();
}

void EstadoArca::vencerTickets()
{
    const QDateTime antes = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (TicketArca &t : m_tickets)
        t.vence = antes;
    guardar();
}

void EstadoArca::contarLogin()
{
    ++m_logins;
    guardar();
}

void EstadoArca::contarRepeticionCortada()
{
    ++m_repeticionesCortadas;
    guardar();
}

void EstadoArca::anotarInvalido(const QString &motivo)
{
    m_invalidos.append(motivo);
    guardar();
}

QJsonObject EstadoArca::json(bool conCredenciales) const
{
    QJsonArray series;
    for (const auto &[clave, ultimo] : m_ultimos)
        series.append(QJsonObject{{QStringLiteral("ptoVta"), clave.first},
                                  {QStringLiteral("cbteTipo"), clave.second},
                                  {QStringLiteral("ultimo"), ultimo}});
    QJsonArray comprobantes;
    for (const auto &[clave, c] : m_comprobantes) {
        const auto pedidas = m_solicitudes.find(clave);
        comprobantes.append(QJsonObject{
            {QStringLiteral("ptoVta"), c.ptoVta},
            {QStringLiteral("cbteTipo"), c.cbteTipo},
            {QStringLiteral("numero"), c.numero},
            {QStringLiteral("cae"), c.cae},
            {QStringLiteral("caeFchVto"), c.caeFchVto},
            {QStringLiteral("fchProceso"), c.fchProceso},
            {QStringLiteral("cbteFch"), c.detalle.childText(QStringLiteral("CbteFch"))},
            {QStringLiteral("docTipo"), c.detalle.childText(QStringLiteral("DocTipo")).toInt()},
            {QStringLiteral("docNro"), c.detalle.childText(QStringLiteral("DocNro")).toLongLong()},
            {QStringLiteral("impTotal"), c.detalle.childText(QStringLiteral("ImpTotal")).toDouble()},
            {QStringLiteral("sembrado"), c.sembrado},
            {QStringLiteral("caea"), c.caea},
            // A number is authorized once by construction (last + 1 only); the requests that
            // asked for it are what tells a client that repeats itself.
            {QStringLiteral("autorizaciones"), 1},
            {QStringLiteral("solicitudes"), pedidas == m_solicitudes.end() ? 0 : pedidas->second},
            {QStringLiteral("detalle"), c.detalle.toJson()},
        });
    }
    QJsonArray tickets;
    for (const TicketArca &t : m_tickets) {
        QJsonObject ticket{{QStringLiteral("huella"), t.huella},
                           {QStringLiteral("servicio"), t.servicio},
                           {QStringLiteral("cuit"), t.cuit},
                           {QStringLiteral("vence"), t.vence.toString(Qt::ISODateWithMs)}};
        if (conCredenciales) {
            ticket.insert(QStringLiteral("token"), t.token);
            ticket.insert(QStringLiteral("sign"), t.sign);
        }
        tickets.append(ticket);
    }
    QJsonArray caeas;
    for (const CaeaArca &c : m_caeas)
        caeas.append(QJsonObject{{QStringLiteral("cuit"), c.cuit},
                                 {QStringLiteral("periodo"), c.periodo},
                                 {QStringLiteral("orden"), c.orden},
                                 {QStringLiteral("caea"), c.caea},
                                 {QStringLiteral("desde"), c.desde.toString(Qt::ISODate)},
                                 {QStringLiteral("hasta"), c.hasta.toString(Qt::ISODate)},
                                 {QStringLiteral("tope"), c.tope.toString(Qt::ISODate)},
                                 {QStringLiteral("fchProceso"), c.fchProceso}});
    QJsonArray sinMovimiento;
    for (const SinMovimientoArca &m : m_sinMovimiento)
        sinMovimiento.append(QJsonObject{{QStringLiteral("caea"), m.caea},
                                         {QStringLiteral("ptoVta"), m.ptoVta},
                                         {QStringLiteral("fchProceso"), m.fchProceso}});
    return {{QStringLiteral("series"), series},
            {QStringLiteral("caeas"), caeas},
            {QStringLiteral("sinMovimiento"), sinMovimiento},
            {QStringLiteral("informados"), m_informados},
            {QStringLiteral("reloj"), m_reloj.isValid() ? m_reloj.toString(Qt::ISODate) : QString()},
            {QStringLiteral("comprobantes"), comprobantes},
            {QStringLiteral("tickets"), tickets},
            {QStringLiteral("logins"), m_logins},
            {QStringLiteral("autorizadas"), m_autorizadas},
            {QStringLiteral("solicitudes"), m_solicitudesTotal},
            {QStringLiteral("repeticionesCortadas"), m_repeticionesCortadas},
            {QStringLiteral("invalidos"), QJsonArray::fromStringList(m_invalidos)}};
}

void EstadoArca::guardar() const
{
    if (m_archivo.isEmpty())
        return;
    // Replaced whole, so a stand-in killed while writing leaves the previous state.
    QSaveFile archivo(m_archivo);
    if (archivo.open(QIODevice::WriteOnly) && archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
        archivo.write(QJsonDocument(json(true)).toJson(QJsonDocument::Compact)) >= 0 && archivo.commit())
        return;
    qWarning("no se pudo guardar el estado en %s: %s", qPrintable(m_archivo),
             qPrintable(archivo.errorString()));
}
