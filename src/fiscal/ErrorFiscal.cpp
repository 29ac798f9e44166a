#include "ErrorFiscal.h"

namespace {

QString Componer(const QString &paso, const QString &motivo, const QString &codigo, const QString &texto)
{
    QString mensaje = paso + QStringLiteral(": ") + motivo;
    if (!mensaje.endsWith(QLatin1Char('.')))
        mensaje += QLatin1Char('.');
    if (!codigo.isEmpty() || !texto.isEmpty()) {
        mensaje += QStringLiteral(" ARCA respondio");
        // A text that lists the service's messages with their codes already names it.
        if (!codigo.isEmpty() && !texto.startsWith(QLatin1Char('[') + codigo + QLatin1Char(']')))
            mensaje += QStringLiteral(" [") + codigo + QLatin1Char(']');
        if (!texto.isEmpty())
            mensaje += QStringLiteral(": ") + texto;
        if (!mensaje.endsWith(QLatin1Char('.')))
            mensaje += QLatin1Char('.');
    }
    return mensaje;
}

} // namespace

ErrorFiscal::ErrorFiscal(Tipo tipo, const QString &paso, const QString &motivo, const QString &codigo,
                         const QString &textoServicio)
    : std::runtime_error(Componer(paso, motivo, codigo, textoServicio).toStdString()), FTipo(tipo),
      FPaso(paso), FMotivo(motivo), FCodigo(codigo), FTextoServicio(textoServicio)
{}

QString ErrorFiscal::mensaje() const
{
    return Componer(FPaso, FMotivo, FCodigo, FTextoServicio);
}

bool ErrorFiscal::incierto() const
{
    switch (FTipo) {
    case Tipo::TiempoAgotado:
    case Tipo::ConexionPerdida:
    case Tipo::ErrorHttp:
    case Tipo::RespuestaIlegible:
        return true;
    default:
        return false;
    }
}

bool ErrorFiscal::sinServicio() const
{
    switch (FTipo) {
    case Tipo::SinConexion:
    case Tipo::TiempoAgotado:
    case Tipo::ConexionPerdida:
    case Tipo::ErrorHttp:
    case Tipo::RespuestaIlegible:
    case Tipo::FallaServicio:
        return true;
    default:
        return false;
    }
}
