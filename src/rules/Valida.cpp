#include "Valida.h"

#include "Regional.h"

#include <array>
#include <charconv>
#include <cmath>
#include <QRegularExpression>
#include <string>

ErrorConversion::ErrorConversion(const QString &texto)
    : std::runtime_error(
          QStringLiteral("\"%1\" no es un numero: escribalo con cifras, un solo separador decimal "
                         "(%2) y sin separador de miles.")
              .arg(texto.trimmed(), Plataforma::separadorDecimal())
              .toStdString()),
      FTexto(texto)
{}

namespace {

bool esDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Cents of |valor| as a digit string, rounded half away from zero on the
// value's decimal expansion to 18 significant digits.
std::string centavos(double valor)
{
    char buf[64];
    auto [fin, ec] =
        std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::scientific, 17);
    const std::string texto(buf, fin);
    const auto e = texto.find('e');
    std::string digitos;
    for (std::size_t i = 0; i < e; ++i)
        if (texto[i] != '.')
            digitos += texto[i];
    const int exponente = std::stoi(texto.substr(e + 1));
    // Digits with weight 10^-2 or more are kept.
    const int guardados = exponente + 3;
    if (guardados <= 0) {
        const bool sube = guardados == 0 && digitos[0] >= '5';
        return sube ? "1" : "0";
    }
    std::string resultado;
    bool sube = false;
    if (guardados >= static_cast<int>(digitos.size())) {
        resultado = digitos + std::string(static_cast<std::size_t>(guardados) - digitos.size(), '0');
    } else {
        resultado = digitos.substr(0, static_cast<std::size_t>(guardados));
        sube = digitos[static_cast<std::size_t>(guardados)] >= '5';
    }
    if (sube) {
        int i = static_cast<int>(resultado.size()) - 1;
        while (i >= 0 && resultado[static_cast<std::size_t>(i)] == '9')
            resultado[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            resultado.insert(resultado.begin(), '1');
        else
            ++resultado[static_cast<std::size_t>(i)];
    }
    const auto primero = resultado.find_first_not_of('0');
    return primero == std::string::npos ? "0" : resultado.substr(primero);
}

// "-123.45" style text, '.' as separator.
std::string textoDosDecimalesC(double valor)
{
    std::string c = centavos(valor);
    if (c.size() < 3)
        c.insert(0, 3 - c.size(), '0');
    c.insert(c.size() - 2, 1, '.');
    if (valor < 0 && c.find_first_not_of("0.") != std::string::npos)
        c.insert(c.begin(), '-');
    return c;
}

QString conSeparadorRegional(QString texto)
{
    return texto.replace(QLatin1Char('.'), Plataforma::separadorDecimal());
}

} // namespace

QChar FiltroEntero(QChar tecla)
{
    const char16_t c = tecla.unicode();
    if (esDigito(tecla) || c == u',' || c == u'.' || c == u'-' || c == 8 || c == 13)
        return tecla;
    return QChar(TeclaRechazada);
}

QChar FiltroDecimal(QChar tecla, const QString &textoActual)
{
    const QChar filtrada = FiltroEntero(tecla);
    if (filtrada == QLatin1Char(',') || filtrada == QLatin1Char('.')) {
        if (textoActual.contains(QLatin1Char(',')) || textoActual.contains(QLatin1Char('.')))
            return QChar(TeclaRechazada);
        return Plataforma::separadorDecimal();
    }
    return filtrada;
}

QString RechazoSegundoSeparador()
{
    return QStringLiteral("El numero lleva un solo separador decimal y se escribe sin separador de miles "
                          "(por ejemplo 1234%1"
                          "56).")
        .arg(Plataforma::separadorDecimal());
}

bool MasDeDosDecimales(const QString &texto)
{
    const qsizetype separador = texto.indexOf(Plataforma::separadorDecimal());
    if (separador < 0)
        return false;
    int decimales = 0;
    for (qsizetype i = separador + 1; i < texto.size(); ++i)
        if (esDigito(texto.at(i)))
            ++decimales;
    return decimales > 2;
}

QChar FiltroDosDecimales(QChar tecla, const QString &textoActual)
{
    if (esDigito(tecla) && MasDeDosDecimales(textoActual + tecla))
        return QChar(TeclaRechazada);
    return tecla;
}

bool IntentarLeerNumero(const QString &texto, double &valor)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) {
        valor = 0;
        return true;
    }
    const QChar separador = Plataforma::separadorDecimal();
    if (separador != QLatin1Char('.') && t.contains(QLatin1Char('.')))
        return false;
    t.replace(separador, QLatin1Char('.'));
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    for (QChar c : std::as_const(t))
        if (!esDigito(c) && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('e') &&
            c != QLatin1Char('E') && c != QLatin1Char('+'))
            return false;
    const std::string s = t.toStdString();
    double leido = 0;
    auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), leido);
    if (ec != std::errc() || fin != s.data() + s.size())
        return false;
    valor = leido;
    return true;
}

double LeerNumero(const QString &texto)
{
    double valor = 0;
    if (!IntentarLeerNumero(texto, valor))
        throw ErrorConversion(texto);
    return valor;
}

QString TextoDosDecimales(double valor)
{
    return conSeparadorRegional(QString::fromStdString(textoDosDecimalesC(valor)));
}

QString NumeroDerecha(const QString &texto, int ancho)
{
    const double valor = LeerNumero(texto);
    // Fixed notation over the whole range of a NUMERIC(18,2) column, so that an amount
    // never travels as an exponent text; beyond it, ten significant digits in exponent form.
    const QString resultado = std::fabs(valor) < 1e17 ? TextoDosDecimales(valor)
                                                      : conSeparadorRegional(QString::number(valor, 'E', 9));
    return resultado.rightJustified(ancho, QLatin1Char(' '));
}

QString TextoDerecha(const QString &texto, int ancho)
{
    const QString t = texto.isEmpty() ? QStringLiteral("0") : texto;
    return t.rightJustified(ancho, QLatin1Char(' '));
}

double Redondear2(double valor)
{
    const std::string s = textoDosDecimalesC(valor);
    double resultado = 0;
    std::from_chars(s.data(), s.data() + s.size(), resultado);
    return resultado;
}

namespace {
// Day, month and year as typed, when the text has the shape of a date.
std::optional<std::array<int, 3>> partesFecha(const QString &texto)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})\\s*$"));
    const QRegularExpressionMatch partes = forma.match(texto);
    if (!partes.hasMatch())
        return std::nullopt;
    return std::array<int, 3>{partes.captured(1).toInt(), partes.captured(2).toInt(),
                              partes.captured(3).toInt()};
}
} // namespace

std::optional<QDate> LeerFecha(const QString &texto)
{
    const auto partes = partesFecha(texto);
    if (!partes)
        return std::nullopt;
    const QDate fecha((*partes)[2], (*partes)[1], (*partes)[0]);
    if (!fecha.isValid())
        return std::nullopt;
    return fecha;
}

bool FechaInexistente(const QString &texto)
{
    return partesFecha(texto) && !LeerFecha(texto);
}

QString RechazoFecha(const QString &texto)
{
    if (!partesFecha(texto))
        return QStringLiteral("La fecha %1 esta incompleta: escribala como dd/mm/aaaa.").arg(texto.trimmed());
    if (!LeerFecha(texto))
        return QStringLiteral("La fecha %1 no existe.").arg(texto.trimmed());
    return QString();
}
