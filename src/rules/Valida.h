#pragma once

#include <optional>
#include <QChar>
#include <QDate>
#include <QString>
#include <stdexcept>

// Raised when a text cannot be read as a number with the regional separator.
class ErrorConversion : public std::runtime_error
{
public:
    explicit ErrorConversion(const QString &texto);
    const QString &texto() const { return FTexto; }
    // The operator's message: the text and how a number is written.
    QString mensaje() const { return QString::fromUtf8(what()); }

private:
    QString FTexto;
};

// Key code that stands for a refused key: the cell inserts nothing for it.
inline constexpr char16_t TeclaRechazada = 15;

QChar FiltroEntero(QChar tecla);
QChar FiltroDecimal(QChar tecla, const QString &textoActual);
// Refuses a digit that would give the text more than two decimals; any other key
// passes unchanged. textoActual is what the field holds before the key.
QChar FiltroDosDecimales(QChar tecla, const QString &textoActual);
// The text carries more than two digits after its decimal separator.
bool MasDeDosDecimales(const QString &texto);
// What the operator reads when a second decimal separator is typed: the first one
// separated thousands ("1.234,56"), which a number here is written without.
QString RechazoSegundoSeparador();

QString NumeroDerecha(const QString &texto, int ancho);
QString TextoDerecha(const QString &texto, int ancho);
double Redondear2(double valor);

// Reads a number written with the regional decimal separator; blanks around it are
// ignored and an empty text is 0. Throws ErrorConversion.
double LeerNumero(const QString &texto);
// Same, but reports failure instead of throwing.
bool IntentarLeerNumero(const QString &texto, double &valor);

// Fixed-point text with exactly two decimals and the regional separator, rounded
// half away from zero on the value's 18-significant-digit decimal expansion.
QString TextoDosDecimales(double valor);

// Reads a date written day/month/year with four digits for the year ("1/3/2026",
// "01/03/2026"); empty when the text names no day of the calendar.
std::optional<QDate> LeerFecha(const QString &texto);
// The text has the whole shape of a date (d/m/yyyy) but names no day: 31/02/2026.
bool FechaInexistente(const QString &texto);
// Why a text typed as a date is none, in the operator's words: a day the month does
// not have ("La fecha 31/02/2026 no existe."), or a text that is not a whole date.
// Empty when it names a day.
QString RechazoFecha(const QString &texto);
