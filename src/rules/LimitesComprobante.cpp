#include "LimitesComprobante.h"

#include "Importes.h"
#include "Largos.h"
#include "Regional.h"
#include "Valida.h"

#include <charconv>

namespace LimitesComprobante {

namespace {

QString RechazoLargo(const QString &que, const QString &texto, int largo)
{
    if (texto.size() <= largo)
        return QString();
    return QStringLiteral("%1 admite hasta %2 caracteres (tiene %3)").arg(que).arg(largo).arg(texto.size());
}

// An amount within ImporteMaximo with two decimals at most, as the window's panels
// and cells show it.
QString RechazoValorImporte(const QString &que, double valor)
{
    if (const QString rechazo = Importes::RechazoImporte(que, valor); !rechazo.isEmpty())
        return rechazo;
    if (Redondear2(valor) == valor)
        return QString();
    // The fewest digits that name it exactly, as it was written.
    char digitos[64];
    const auto escrito = std::to_chars(digitos, digitos + sizeof digitos, valor, std::chars_format::fixed);
    return QStringLiteral("%1 (%2) tiene mas de dos decimales")
        .arg(que, QString::fromLatin1(digitos, escrito.ptr - digitos)
                      .replace(QLatin1Char('.'), Plataforma::separadorDecimal()));
}

} // namespace

std::optional<ErrorGrabacion> Revisar(const ComprobanteEnEdicion &c)
{
    const auto fuera = [](PasoGrabacion paso, const QString &rechazo,
                          int fila = 0) -> std::optional<ErrorGrabacion> {
        if (rechazo.isEmpty())
            return std::nullopt;
        return ErrorGrabacion(paso, rechazo, fila);
    };

    if (c.idCuenta == 0) {
        for (const auto &error :
             {fuera(PasoGrabacion::Cuenta,
                    RechazoLargo(QStringLiteral("El nombre del cliente"), c.razonSocial, Largo::RazonSocial)),
              fuera(PasoGrabacion::Cuenta, RechazoLargo(QStringLiteral("El CUIT"), c.cuit, Largo::Cuit)),
              fuera(PasoGrabacion::Cuenta,
                    Importes::RechazoPorcentaje(QStringLiteral("El descuento del cliente"),
                                                c.descuentoCliente)),
              fuera(PasoGrabacion::Telefono,
                    RechazoLargo(QStringLiteral("El telefono"), c.telefono, Largo::Telefono))})
            if (error)
                return error;
    }

    const QString observaciones = c.observacion1 + QLatin1Char('|') + c.observacion2;
    const Importes::Totales &t = c.totales;
    const std::pair<const char *, double> importes[] = {
        {"El subtotal", t.subTotal},       {"El descuento", t.descuento},          {"El recargo", t.recargo},
        {"El IVA Inscr.", t.ivaInscripto}, {"El IVA NO Inscr.", t.ivaNoInscripto}, {"El total", t.total}};
    for (const auto &[que, valor] : importes)
        if (auto error =
                fuera(PasoGrabacion::Comprobante, RechazoValorImporte(QString::fromLatin1(que), valor)))
            return error;
    if (auto error =
            fuera(PasoGrabacion::Comprobante,
                  Importes::RechazoImporte(QStringLiteral("El importe del recibo"), c.ImporteRecibo())))
        return error;
    if (auto error = fuera(PasoGrabacion::Comprobante, RechazoLargo(QStringLiteral("Las observaciones"),
                                                                    observaciones, Largo::Observaciones)))
        return error;

    int fila = 0;
    for (const LineaEnEdicion &linea : c.lineas) {
        ++fila;
        if (!linea.EsLinea())
            continue;
        const QString cual = QStringLiteral(" de la linea %1").arg(fila);
        if (auto error = fuera(
                PasoGrabacion::Movimientos,
                RechazoLargo(QStringLiteral("La descripcion") + cual, linea.descripcion, Largo::DetalleLinea),
                fila))
            return error;
        if (auto error = fuera(
                PasoGrabacion::Movimientos,
                RechazoValorImporte(QStringLiteral("El importe") + cual, linea.importe.value_or(0)), fila))
            return error;
    }
    return std::nullopt;
}

} // namespace LimitesComprobante
