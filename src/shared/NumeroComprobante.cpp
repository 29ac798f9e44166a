/*
 * Formats voucher numbers and derives counter keys.
 */
#include "NumeroComprobante.h"

#include "Utiles.h"

namespace NumeroComprobante {

QString almacenado(qint64 sucursal, qint64 numero)
{
    const QString cero = QStringLiteral("0");
    // Widths are minimums: branch 12345 keeps its five digits.
    return RellenarIzquierda(QString::number(sucursal), cero, 4) + QLatin1Char('-') +
           RellenarIzquierda(QString::number(numero), cero, 8);
}

QString conLetra(int letra, qint64 sucursal, qint64 numero)
{
    return (letra == 1 ? QStringLiteral("A ") : QStringLiteral("B ")) + almacenado(sucursal, numero);
}

qint64 claveContador(int letra, qint64 sucursal)
{
    // Letter 1 with branch 7 gives 107; branch 100 would give 200, the key of letter 2, branch 0.
    return sucursal + 100 * static_cast<qint64>(letra);
}

} // namespace NumeroComprobante
