#include "FallaArmada.h"
#include <array>
#include <utility>

namespace {
using Tipo = FallaArmada::Tipo;
const std::array<std::pair<Tipo, const char *>, 13> tabla{{
    {Tipo::RespuestaPerdida, "respuesta_perdida"},
    {Tipo::RespuestaTardia, "respuesta_tardia"},
    {Tipo::Numero10016Mismo, "10016_mismo"},
    {Tipo::Numero10016Otro, "10016_otro"},
    {Tipo::Rechazo10242, "rechazo_10242"},
    {Tipo::Rechazo10246, "rechazo_10246"},
    {Tipo::Rechazo10197, "rechazo_10197"},
    {Tipo::YaAutenticado, "ya_autenticado"},
    {Tipo::CertificadoVencido, "certificado_vencido"},
    {Tipo::Http500, "http_500"},
    {Tipo::XmlMalformado, "xml_malformado"},
    {Tipo::Caido, "caido"},
    {Tipo::RechazoInforme, "rechazo_informe"},
}};
} // namespace

std::optional<FallaArmada> FallaArmada::desde(const QJsonObject &pedido)
{
    const QString nombre = pedido.value(QStringLiteral("tipo")).toString();
    for (const auto &[tipo, texto] : tabla) {
        if (nombre == QLatin1String(texto)) {
            FallaArmada falla;
            falla.tipo = tipo;
            falla.ms = pedido.value(QStringLiteral("ms")).toInt();
            falla.operacion = pedido.value(QStringLiteral("operacion")).toString();
            return falla;
        }
    }
    return std::nullopt;
}

QStringList FallaArmada::nombres()
{
    QStringList todos;
    for (const auto &entrada : tabla)
        todos.append(QLatin1String(entrada.second));
    return todos;
}

QString FallaArmada::nombre() const
{
    for (const auto &[t, texto] : tabla)
        if (t == tipo)
            return QLatin1String(texto);
    return {};
}

bool FallaArmada::seAplicaA(const QString &operacionPedida) const
{
    switch (tipo) {
    case Tipo::YaAutenticado:
    case Tipo::CertificadoVencido:
        return operacionPedida == QLatin1String("loginCms");
    case Tipo::Numero10016Mismo:
    case Tipo::Numero10016Otro:
    case Tipo::Rechazo10242:
    case Tipo::Rechazo10246:
    case Tipo::Rechazo10197:
        return operacionPedida == QLatin1String("FECAESolicitar");
    case Tipo::RechazoInforme:
        return operacionPedida == QLatin1String("FECAEARegInformativo");
    case Tipo::Caido:
        return true;
    default:
        if (operacion == QLatin1String("*"))
            return true;
        return operacionPedida == (operacion.isEmpty() ? QStringLiteral("FECAESolicitar") : operacion);
    }
}
