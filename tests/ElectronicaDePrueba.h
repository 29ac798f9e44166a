#pragma once

// An electronic voucher of the tests: what the voucher window would hand the store
// (the voucher's figures, and the same in cents), for a customer of the test data.
#include "ComprobanteElectronico.h"
#include "ComprobanteEnEdicion.h"

#include <QDate>

struct ComprobanteDePruebaElectronico
{
    ComprobanteEnEdicion datos;
    ComprobanteElectronico electronico;
};

// `neto` and `iva` in cents; a Consumidor Final (customer 2, letter B) without a
// document, or an Inscripto (customer 1, letter A) with a valid CUIT.
inline ComprobanteDePruebaElectronico ComprobanteElectronicoDePrueba(int ptoVta, int tipo = 1,
                                                                     bool inscripto = false,
                                                                     qint64 neto = 10000, qint64 iva = 2100)
{
    const auto pesos = [](qint64 centavos) { return static_cast<double>(centavos) / 100; };
    ComprobanteDePruebaElectronico c;
    ComprobanteEnEdicion &d = c.datos;
    d.idCuenta = inscripto ? 1 : 2;
    d.razonSocial = inscripto ? QStringLiteral("Gabriel Diaz") : QStringLiteral("GALLO HNOS");
    d.categoriaIVA = inscripto ? 1 : 3;
    d.cuit = inscripto ? QStringLiteral("30-71234567-1") : QString();
    d.tipoComprobante = tipo;
    d.letra = inscripto ? 1 : 2;
    d.sucursal = 1;
    d.numero = 1;
    d.fecha = QDate::currentDate();
    d.totales.subTotal = d.totales.subTotal1 = pesos(neto);
    d.totales.ivaInscripto = pesos(iva);
    d.totales.total = pesos(neto + iva);
    LineaEnEdicion linea;
    linea.cantidadTecleada = QStringLiteral("    2");
    linea.cantidad = 2;
    linea.codigo = QStringLiteral("1001");
    linea.descripcion = QStringLiteral("TORNILLO 3/8");
    linea.importe = pesos(neto);
    linea.idArticulo = 1;
    d.lineas = {linea};

    ComprobanteElectronico &e = c.electronico;
    e.tipoComprobante = tipo;
    e.letra = d.letra;
    e.puntoVenta = ptoVta;
    e.fecha = d.fecha;
    e.categoriaIVA = d.categoriaIVA;
    e.documento = d.cuit;
    e.netoCentavos = neto;
    e.ivaCentavos = iva;
    e.totalCentavos = neto + iva;
    if (tipo != 1)
        e.periodo = {QDate::currentDate()
                         .addDays(-QDate::currentDate().day() + 1)
                         .toString(QStringLiteral("yyyyMMdd")),
                     QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))};
    return c;
}
