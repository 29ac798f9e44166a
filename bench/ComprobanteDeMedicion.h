#pragma once

// The voucher the store benchmarks save: customer 1 (or a new one), letter A,
// branch 1, lines of 3 × 30,00.
#include "Comprobante.h"
#include "ComprobanteEnEdicion.h"

inline ComprobanteEnEdicion ComprobanteDeMedicion(qint64 numero, int lineas, bool clienteNuevo = false)
{
    ComprobanteEnEdicion c;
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
    c.totales.subTotal = c.totales.subTotal1 = 300;
    c.totales.ivaInscripto = 63;
    c.totales.total = 363;
    c.observacion1 = QStringLiteral("Medicion");
    // Each line its own article, as typed at the counter.
    for (int i = 0; i < lineas; ++i) {
        LineaEnEdicion linea;
        linea.cantidadTecleada = QStringLiteral("    3");
        linea.cantidad = 3;
        linea.codigo = QString::number(1 + i);
        linea.descripcion = QStringLiteral("TORNILLO 3/8");
        linea.importe = 30.0;
        linea.idArticulo = 1;
        c.lineas.push_back(linea);
    }
    return c;
}
