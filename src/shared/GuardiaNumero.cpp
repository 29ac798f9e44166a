#include "GuardiaNumero.h"

#include "Comprobante.h"
#include "DbError.h"
#include "TmFacturacion.h"

#include <cmath>

namespace {

int clave(const NumeroComprobante &n)
{
    return static_cast<int>(Comprobante::ClaveContador(n.letra, n.sucursal));
}

} // namespace

GuardiaNumero::GuardiaNumero(TmFacturacion &datos)
    : FDatos(datos), FContador(datos.Base, {QStringLiteral("select VALOR from CODIGOS"),
                                            QStringLiteral("where ID = :xID"), QStringLiteral("with lock")})
{}

QString GuardiaNumero::Rechazo(const NumeroComprobante &n)
{
    const int letra = n.letra;
    const qint64 sucursal = n.sucursal;
    // Rows 1 and 2 are the IVA rates and a branch of 100 or more would reach the
    // other letter's counters: only branches 0 to 99 have a counter of their own.
    if ((letra != Comprobante::LetraA && letra != Comprobante::LetraB) || sucursal < 0 || sucursal > 99)
        return QStringLiteral("La sucursal %1 de la letra %2 no tiene contador").arg(sucursal).arg(letra);
    if (n.numero < 1)
        return QStringLiteral("El numero %1 no es valido").arg(n.numero);
    return {};
}

std::optional<NumeroOcupado> GuardiaNumero::Reservar(const NumeroComprobante &numero)
{
    FContador.close();
    FContador.setParam(QStringLiteral("xID"), clave(numero));
    try {
        FContador.open();
    } catch (const DbError &error) {
        // The row stays locked by another station's save of this letter and branch.
        if (error.isTimeout())
            throw DbError::waitExpired(
                QStringLiteral("Otra estacion esta grabando en esta sucursal; intente de nuevo."));
        throw;
    }
    std::optional<qint64> contador;
    if (!FContador.eof())
        contador = static_cast<qint64>(std::nearbyint(FContador.value(0).toDouble()));
    FContador.close();
    return Ocupado(numero, contador);
}

void GuardiaNumero::Avanzar(const NumeroComprobante &numero)
{
    StoredProcedure &p = FDatos.codigos_U;
    p.clearParams();
    p.setParam(QStringLiteral("ID"), clave(numero));
    p.setParam(QStringLiteral("VALOR"), static_cast<double>(numero.numero));
    p.execute();
}

std::optional<NumeroOcupado> GuardiaNumero::TomadoTrasFallo(const NumeroComprobante &numero)
{
    // A lost connection is the failure to tell; attaching anew here would make the
    // operator wait on a server that may not answer.
    if (FDatos.Base.isLost())
        return std::nullopt;
    try {
        return Ocupado(numero, FDatos.ValorCodigoEntero(clave(numero)));
    } catch (const DbError &) {
        return std::nullopt;
    }
}

std::optional<NumeroOcupado> GuardiaNumero::Ocupado(const NumeroComprobante &n,
                                                    std::optional<qint64> contador)
{
    const int letra = n.letra;
    const qint64 sucursal = n.sucursal;
    const qint64 numero = n.numero;
    const std::optional<ContadorVisto> &visto = n.visto;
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
