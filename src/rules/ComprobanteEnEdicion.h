#pragma once

#include "Comprobante.h"
#include "ContadorVisto.h"
#include "DatosImpresion.h"
#include "DireccionCliente.h"
#include "GrillaLineas.h"
#include "Importes.h"
#include "LineaEnEdicion.h"

#include <optional>
#include <QDate>
#include <QString>
#include <vector>

// The voucher being edited, its amounts as numbers: what the voucher window holds,
// what the store saves, and what the print and ARCA's request are made from. Texts
// come in only from the widgets and go out only to them and to the print.
class ComprobanteEnEdicion
{
public:
    // Customer: the chosen account, or 0 for a new one made from the fields below.
    qint64 idCuenta = 0;
    QString razonSocial;
    // The address line as the window shows it; a new customer's parts are in direccion.
    QString domicilio;
    QString cuit;
    QString telefono;
    int categoriaIVA = 1;
    double descuentoCliente = 0;
    DireccionCliente direccion;

    qint64 idVendedor = 0; // 0: none
    QString numeroVendedor;

    int tipoComprobante = Comprobante::Factura;
    int letra = Comprobante::LetraA;
    qint64 sucursal = 1;
    qint64 numero = 0;
    // The counter read when the window proposed the number; empty when it proposed none.
    std::optional<ContadorVisto> contadorVisto;
    QDate fecha;
    // The date as its field shows it: it prints as it stands.
    QString fechaMostrada;

    int formaPago = 1; // 1 Contado, 2 Cta.Cte., 3 Tarjeta
    QString tarjeta;
    QString cupon;

    // Grid rows 1 to GrillaLineas::Filas in order (fewer may be given).
    std::vector<LineaEnEdicion> lineas;

    // General discount and surcharge, in percent.
    double descuentoGeneral = 0;
    double recargoGeneral = 0;
    // The amount typed for a Recibo; when not zero it stands in for the subtotal.
    double recibo = 0;
    double tasaIVA1 = 0;
    double tasaIVA2 = 0;

    QString observacion1;
    QString observacion2;

    // The totals as the window's panels show them, each to the cent: set by CalcularTotales.
    Importes::Totales totales;

    // The sum of the line amounts as the subtotal panel shows it.
    double SubTotalLineas() const;
    Importes::Entrada EntradaTotales() const;
    // The totals of the lines, the percentages and the receipt amount, each rounded
    // where the panels round it.
    void CalcularTotales();
    // The receipt amount when the voucher is a Recibo, 0 otherwise.
    double ImporteRecibo() const;
    // The voucher as it prints.
    DatosImpresion Impresion() const;

    // One grid row from its cells, the window's edge. An amount cell being typed that
    // is no number yet has no value; but a line amount that is none throws
    // ErrorConversion, as the totals cannot be made without it.
    static LineaEnEdicion LineaDeFila(const GrillaLineas::Fila &fila);
};
