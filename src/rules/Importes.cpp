#include "Importes.h"

#include "Comprobante.h"
#include "Valida.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <QRegularExpression>
#include <utility>

namespace Importes {

double PrecioLinea(double precio, int categoriaIVA, double tasaIVA1, double tasaIVA2)
{
    if (categoriaIVA <= 2)
        return precio;
    const double conPrimera = precio + Redondear2(precio * tasaIVA1 / 100);
    return conPrimera + Redondear2(precio * tasaIVA2 / 100);
}

double PrecioConDescuento(double unitario, double descuento)
{
    return unitario - Redondear2(unitario * descuento / 100);
}

std::optional<int> LeerCantidad(const QString &texto)
{
    static const QRegularExpression entero(QStringLiteral("^ *(-?[0-9]+)$"));
    const QRegularExpressionMatch leido = entero.match(texto);
    if (!leido.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong cantidad = leido.captured(1).toLongLong(&ok);
    if (!ok || cantidad < std::numeric_limits<int>::min() || cantidad > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(cantidad);
}

double SumaImportes(const QStringList &importes)
{
    double suma = 0;
    for (const QString &importe : importes)
        if (!importe.isEmpty())
            suma += LeerNumero(importe);
    return suma;
}

QString TextoCelda(double valor, int ancho)
{
    return NumeroDerecha(TextoDosDecimales(valor), ancho);
}

QString TextoPanel(double valor)
{
    return TextoCelda(valor, 0);
}

double AlCentavo(double valor)
{
    if (!std::isfinite(valor))
        return valor;
    const double centavos = Redondear2(valor);
    if (!(std::fabs(centavos) >= 1e17))
        return centavos;
    char texto[64];
    const auto escrito =
        std::to_chars(texto, texto + sizeof texto, centavos, std::chars_format::scientific, 9);
    double leido = centavos;
    std::from_chars(texto, escrito.ptr, leido);
    return leido;
}

bool ImporteCabe(double valor)
{
    return std::fabs(valor) <= ImporteMaximo;
}

QString RechazoImporte(const QString &que, double valor)
{
    if (ImporteCabe(valor))
        return QString();
    if (!std::isfinite(valor))
        return QStringLiteral("%1 no es un importe valido").arg(que);
    return QStringLiteral("%1 (%2) excede el maximo admitido de %3")
        .arg(que, TextoDosDecimales(valor), TextoDosDecimales(ImporteMaximo));
}

QString RechazoPorcentaje(const QString &que, double valor)
{
    if (!(valor >= 0 && valor <= 100))
        return QStringLiteral("%1 debe estar entre 0 y 100 %").arg(que);
    if (Redondear2(valor) != valor)
        return QStringLiteral("%1 admite dos decimales como maximo").arg(que);
    return QString();
}

QString RechazoTotales(const Totales &t)
{
    const std::pair<const char *, double> importes[] = {{"El subtotal", t.subTotal},
                                                        {"El descuento", t.descuento},
                                                        {"El recargo", t.recargo},
                                                        {"El subtotal", t.subTotal1},
                                                        {"El IVA Inscr.", t.ivaInscripto},
                                                        {"El IVA NO Inscr.", t.ivaNoInscripto},
                                                        {"El total", t.total}};
    for (const auto &[que, valor] : importes)
        if (const QString rechazo = RechazoImporte(QString::fromLatin1(que), valor); !rechazo.isEmpty())
            return rechazo;
    return QString();
}

Totales CalcularTotales(const Entrada &entrada)
{
    const bool recibo = entrada.tipoComprobante == Comprobante::Recibo;
    Totales totales;
    totales.subTotal = recibo && entrada.recibo != 0 ? entrada.recibo : entrada.subTotal;
    double s = totales.subTotal;
    totales.descuento = Redondear2(entrada.descuentoG * s / 100);
    s -= totales.descuento;
    totales.recargo = Redondear2(entrada.recargoG * s / 100);
    s += totales.recargo;
    if (!recibo) {
        if (entrada.categoriaIVA == 1 || entrada.categoriaIVA == 2)
            totales.ivaInscripto = Redondear2(s * entrada.tasaIVA1 / 100);
        if (entrada.categoriaIVA == 2)
            totales.ivaNoInscripto = Redondear2(s * entrada.tasaIVA2 / 100);
    }
    totales.subTotal1 = s;
    totales.total = s + totales.ivaInscripto + totales.ivaNoInscripto;
    return totales;
}

} // namespace Importes
