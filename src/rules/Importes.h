#pragma once

#include <optional>
#include <QString>
#include <QStringList>

// The money of a voucher: line prices, line amounts and the totals, over plain
// values. Every percentage of an amount is rounded to two decimals.
namespace Importes {

// Unit price of an article for a customer's IVA category. Categories above 2
// (C.Final, Exento, Monotributo) pay both IVA rates inside the price, each taken
// of the article's own price; categories 1 and 2 get the net price.
double PrecioLinea(double precio, int categoriaIVA, double tasaIVA1, double tasaIVA2);
// Unit price after a line discount in percent.
double PrecioConDescuento(double unitario, double descuento);

// Quantity of a line: a whole number, blanks in front allowed; empty when the
// text is not one or does not fit 32 bits.
std::optional<int> LeerCantidad(const QString &texto);
// Sum of the line amount texts, those that are empty left out. Throws ErrorConversion.
double SumaImportes(const QStringList &importes);

// Grid cell text of an amount: two decimals, blanks in front up to the width.
QString TextoCelda(double valor, int ancho);
// Totals panel text of an amount: two decimals, no padding.
QString TextoPanel(double valor);
// The amount a panel or a cell shows, as a number: to the cent, and from 10^17 on
// to the ten significant digits of the exponent form those texts take there.
double AlCentavo(double valor);

// The largest amount a voucher carries, in either sign. Its columns are
// NUMERIC(18,2), but amounts travel as binary doubles, which keep every cent only
// below 10^13: up to here what is shown, stored and printed is the same number.
inline constexpr double ImporteMaximo = 9999999999999.99;
bool ImporteCabe(double valor);
// Empty when the amount fits; otherwise the operator's message, naming it by que
// ("El importe de la linea").
QString RechazoImporte(const QString &que, double valor);

// Empty when the percentage lies between 0 and 100 with two decimals at most;
// otherwise the operator's message, naming it by que ("El descuento").
QString RechazoPorcentaje(const QString &que, double valor);

struct Entrada
{
    // The sum of the line amounts, as the subtotal panel shows it.
    double subTotal = 0;
    double recibo = 0;
    double descuentoG = 0;
    double recargoG = 0;
    int tipoComprobante = 1;
    int categoriaIVA = 1;
    double tasaIVA1 = 0;
    double tasaIVA2 = 0;
};

struct Totales
{
    double subTotal = 0;
    double descuento = 0;
    double recargo = 0;
    double subTotal1 = 0;
    double ivaInscripto = 0;
    double ivaNoInscripto = 0;
    double total = 0;
};

// The subtotal is the receipt amount for a Recibo that has one, the panel's
// subtotal otherwise. The discount comes off it, the surcharge goes on the
// discounted amount, then the IVA of the customer's category (none for a Recibo).
Totales CalcularTotales(const Entrada &entrada);
// Empty when every amount of the totals fits; otherwise the message of the first that does not.
QString RechazoTotales(const Totales &totales);

} // namespace Importes
