#include "GuardiaNumero.h"

#include "Comprobante.h"
#include "TmFacturacion.h"

#include <cmath>

namespace {

int clave(int letra, qint64 sucursal)
{
    return static_cast<int>(Comprobante::ClaveContador(letra, sucursal));
}

} // namespace

GuardiaNumero::GuardiaNumero(TmFacturacion &datos)
    : FDatos(datos), FContador(datos.Base, {QStringLiteral("select VALOR from CODIGOS"),
                                            QStringLiteral("where ID = :xID"), QStringLiteral("with lock")})
{}

QString GuardiaNumero::Rechazo(int letra, qint64 sucursal, qint64 numero)
{
    // Rows 1 and 2 are the IVA rates and a branch of 100 or more would reach the
    // other letter's counters: only branches 0 to 99 have a counter of their own.
    if ((letra != Comprobante::LetraA && letra != Comprobante::LetraB) || sucursal < 0 || sucursal > 99)
        return QStringLiteral("La sucursal %1 de la letra %2 no tiene contador").arg(sucursal).arg(letra);
    if (numero < 1)
        return QStringLiteral("El numero %1 no es valido").arg(numero);
    return {};
}

std::optional<NumeroOcupado> GuardiaNumero::Reservar(int letra, qint64 sucursal, qint64 numero,
                                                     const std::optional<ContadorVisto> &visto)
{
    FContador.close();
    FContador.setParam(QStringLiteral("xID"), clave(letra, sucursal));
    FContador.open();
    std::optional<qint64> contador;
    if (!FContador.eof())
        contador = static_cast<qint64>(std::nearbyint(FContador.value(0).toDouble()));
    FContador.close();
    return Ocupado(letra, sucursal, numero, visto, contador);
}

void GuardiaNumero::Avanzar(int letra, qint64 sucursal, qint64 numero)
{
    StoredProcedure &p = FDatos.codigos_U;
    p.clearParams();
    p.setParam(QStringLiteral("ID"), clave(letra, sucursal));
    p.setParam(QStringLiteral("VALOR"), static_cast<double>(numero));
    p.execute();
}

std::optional<NumeroOcupado> GuardiaNumero::TomadoMientras(int letra, qint64 sucursal, qint64 numero,
                                                           const std::optional<ContadorVisto> &visto)
{
    return Ocupado(letra, sucursal, numero, visto, FDatos.ValorCodigoEntero(clave(letra, sucursal)));
}

std::optional<NumeroOcupado> GuardiaNumero::Ocupado(int letra, qint64 sucursal, qint64 numero,
                                                    const std::optional<ContadorVisto> &visto,
                                                    std::optional<qint64> contador)
{
    // Above the last number issued no voucher can hold it.
    if (!contador || *contador < numero)
        return std::nullopt;
    const bool propuesto = visto && visto->EsDe(letra, sucursal);
    // The counter is where this window's proposal found it: no other station issued,
    // and a lower number is the operator's repair.
    if (propuesto && visto->valor == contador)
        return std::nullopt;

    NumeroOcupado ocupado;
    ocupado.contador = {letra, sucursal, contador};
    ocupado.numeroSiguiente = *contador + 1;
    const QString pedido = Comprobante::NumeroConLetra(letra, sucursal, numero);
    const QString ultimo = Comprobante::NumeroConLetra(letra, sucursal, *contador);
    const QString siguiente = Comprobante::NumeroAlmacenado(sucursal, ocupado.numeroSiguiente);
    ocupado.mensaje =
        propuesto
            ? QStringLiteral("El numero %1 no se grabo: otra estacion emitio hasta el %2. Se propone el %3.")
                  .arg(pedido, ultimo, siguiente)
            : QStringLiteral("El numero %1 no se grabo: no sigue al ultimo emitido, el %2, y no fue "
                             "propuesto en esta ventana. Se propone el %3.")
                  .arg(pedido, ultimo, siguiente);
    return ocupado;
}
