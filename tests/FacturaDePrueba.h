#pragma once

// Print records of the tests: an invoice to an Inscripto customer, rates 21 and 10.
#include "DatosImpresion.h"

// With the given number of lines of 3 units at 10,00, article codes from 1001.
inline DatosImpresion FacturaDePrueba(int lineas = 3)
{
    DatosImpresion d;
    d.letra = 1;
    d.tipoComprobante = Comprobante::Factura;
    d.fecha = QStringLiteral("01/04/2026");
    d.razonSocial = QStringLiteral("Gabriel Diaz");
    d.numeroVendedor = QStringLiteral("7");
    d.direccion = QStringLiteral("San Martin 1234 2 B 7600 Mar del Plata Buenos Aires Argentina ");
    d.categoriaIVA = 1;
    d.cuit = QStringLiteral("20-12345678-9");
    d.formaPago = 1;
    for (int i = 0; i < lineas; ++i)
        d.lineas[static_cast<std::size_t>(i)] = {
            QStringLiteral("    3"), QString::number(1001 + i),
            QStringLiteral("ARTICULO %1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("     10,00"),
            QStringLiteral("     30,00")};
    d.observacion1 = QStringLiteral("Entrega en local");
    d.observacion2 = QStringLiteral("Pago al contado");
    d.descuento = QStringLiteral("0,00");
    d.recargo = QStringLiteral("0,00");
    d.tasaIVA1 = 21;
    d.tasaIVA2 = 10;
    const QString subtotal = QString::number(30 * lineas) + QStringLiteral(",00");
    d.subTotal = subtotal;
    d.subTotal1 = subtotal;
    d.iva1 = QStringLiteral("18,90");
    d.iva2 = QStringLiteral("0,00");
    d.total = QStringLiteral("108,90");
    return d;
}

// The full form: 24 lines, a discount and a surcharge, paid by card, and the
// letters outside ASCII that customers' names and addresses carry.
inline DatosImpresion FacturaCompletaDePrueba()
{
    DatosImpresion d = FacturaDePrueba(24);
    d.razonSocial = QStringLiteral("Ñandú Muñoz y Cía.");
    d.direccion = QStringLiteral("Av. Córdoba 1234 1º A, Río Cuarto, Córdoba, ÁÉÍÓÚ");
    d.formaPago = 3;
    d.tarjeta = QStringLiteral("VISA");
    d.cupon = QStringLiteral("000123");
    d.lineas[3].descripcion = QStringLiteral("CAÑO GALVANIZADO 3/4\" ");
    d.observacion1 = QStringLiteral("Entregó: José Peña");
    d.descuento = QStringLiteral("72,00");
    d.recargo = QStringLiteral("14,40");
    d.subTotal = QStringLiteral("720,00");
    d.subTotal1 = QStringLiteral("662,40");
    d.iva1 = QStringLiteral("139,10");
    d.total = QStringLiteral("801,50");
    return d;
}
