#pragma once

#include <QChar>
#include <QString>
#include <stdexcept>

// Raised when a text cannot be read as a number with the regional separator.
class ErrorConversion : public std::runtime_error
{
public:
    explicit ErrorConversion(const QString &texto);
    const QString &texto() const { return m_texto; }

private:
    QString m_texto;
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
