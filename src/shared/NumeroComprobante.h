#pragma once

#include <QString>

// The written forms of a voucher's number and the key of its counter.
namespace NumeroComprobante {

// "0001-00000042": branch and number padded with "0", as stored in NUMERO.
QString almacenado(qint64 sucursal, qint64 numero);
// "A 0001-00000042": letter 1 is A, any other B.
QString conLetra(int letra, qint64 sucursal, qint64 numero);
// CODIGOS row holding the last number issued for the letter and branch.
qint64 claveContador(int letra, qint64 sucursal);

} // namespace NumeroComprobante
