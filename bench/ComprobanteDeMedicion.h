#pragma once

// The voucher the store benchmarks save: customer 1 (or a new one), letter A,
// branch 1, lines of 3 × 30,00.
#include "Comprobante.h"
#include "DatosComprobante.h"

inline DatosComprobante ComprobanteDeMedicion(qint64 numero, int lineas, bool clienteNuevo = false)
{
    DatosComprobante c;
    c.idCuenta = clienteNuevo ? 0 : 1;
    c.razonSocial = QStringLiteral("CLIENTE DE MEDICION");
    c.cuit = QStringLiteral("20-11111111-1");
    c.telefono = QStringLiteral("223-5550000");
    c.categoriaIVA = 1;
    c.direccion = {QStringLiteral("Comercial"),    QStringLiteral("Colon"),
                   QStringLiteral("100"),          QString(),
                   QStringLiteral("7600"),         QStringLiteral("Mar del Plata"),
                   QStringLiteral("Buenos Aires"), QStringLiteral("Argentina")};
    c.idVendedor = 1;
    c.letra = Comprobante::LetraA;
    c.sucursal = 1;
    c.numero = numero;
    c.fecha = QDate(2026, 4, 1);
    c.subTotal = QStringLiteral("300,00");
    c.descuento = QStringLiteral("0,00");
    c.recargo = QStringLiteral("0,00");
    c.iva1 = QStringLiteral("63,00");
    c.iva2 = QStringLiteral("0,00");
    c.total = QStringLiteral("363,00");
    c.observacion1 = QStringLiteral("Medicion");
    // Each line its own article, as typed at the counter.
    for (int i = 0; i < lineas; ++i)
        c.lineas.push_back({QStringLiteral("    3"), QString::number(1 + i), QStringLiteral("TORNILLO 3/8"),
                            QStringLiteral("     30,00"), QStringLiteral("1")});
    return c;
}
