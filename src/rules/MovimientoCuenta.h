#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// A voucher row of CUENTASMOVIMIENTOS: what Vantero's save issues and Marquel reads
// back to annul or reissue. A row is issued under a number its store decides, with
// a new key, IMPUESTOS and CANCELADA the same for every voucher; the key, number,
// TOTAL and CANCELADA below are those of a row read.
struct MovimientoCuenta
{
    qint64 id = 0;
    qint64 idCuenta = 0;
    // As stored: "0001-00000042".
    QString numero;
    QDate fecha;
    int codigo = 0;
    double importe = 0;
    double bonificacion = 0;
    double recargo = 0;
    double iva1 = 0;
    double iva2 = 0;
    double total = 0;
    double saldo = 0;
    int cancelada = 0;
    qint64 idVendedor = 0;
    // As it is stored, null included.
    QVariant observaciones;
};
