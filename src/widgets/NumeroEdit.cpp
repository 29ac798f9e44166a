#include "NumeroEdit.h"

#include "Plataforma.h"
#include "Valida.h"

#include <QKeyEvent>
#include <QLocale>

namespace {
constexpr int DigitosEnteros = 9;
constexpr int LargoDecimal = 18;
} // namespace

NumeroEdit::NumeroEdit(Formato formato, QWidget *parent) : QLineEdit(parent), m_formato(formato)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(formato == Formato::Entero ? DigitosEnteros : LargoDecimal);
    connect(this, &QLineEdit::textEdited, this, &NumeroEdit::leerTexto);
    setColor(m_color);
    mostrar();
}

void NumeroEdit::setValue(double valor)
{
    if (m_formato == Formato::Entero)
        valor = static_cast<double>(static_cast<qint64>(valor));
    else
        valor = Redondear2(valor); // the value is what the field shows: two decimals
    const bool cambia = valor != m_valor;
    m_valor = valor;
    mostrar();
    if (cambia)
        emit valorCambiado(m_valor);
}

void NumeroEdit::setColor(const QColor &color)
{
    m_color = color;
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, color);
    setPalette(paleta);
}

bool NumeroEdit::admite(QChar caracter) const
{
    const QString actual = text();
    if (caracter.isDigit()) {
        if (caracter.unicode() >= 128)
            return false;
        if (m_formato == Formato::Entero)
            return true;
        // No third decimal: the field shows two, and its value is what it shows.
        QString despues = actual;
        const int desde = hasSelectedText() ? selectionStart() : cursorPosition();
        despues.remove(desde, selectedText().size()).insert(desde, caracter);
        return !MasDeDosDecimales(despues);
    }
    if (m_formato == Formato::Entero)
        return false;
    if (caracter == QLatin1Char(',') || caracter == QLatin1Char('.'))
        return !actual.contains(Plataforma::separadorDecimal());
    return caracter == QLatin1Char('-') && cursorPosition() == 0 && !actual.startsWith(QLatin1Char('-'));
}

void NumeroEdit::keyPressEvent(QKeyEvent *event)
{
    const QString texto = event->text();
    const bool tipea = !texto.isEmpty() && texto.at(0).unicode() >= 32 && texto.at(0).unicode() != 127 &&
                       !(event->modifiers() & Qt::ControlModifier);
    if (!tipea) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar caracter = texto.at(0);
    if (!admite(caracter)) {
        event->accept();
        return;
    }
    if (caracter == QLatin1Char(',') || caracter == QLatin1Char('.')) {
        insert(QString(Plataforma::separadorDecimal()));
        leerTexto(text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumeroEdit::leerTexto(const QString &texto)
{
    double leido = 0;
    // A text on its way to a number ("-", ",") counts as zero.
    if (!IntentarLeerNumero(texto, leido))
        leido = 0;
    if (m_formato != Formato::Entero)
        leido = Redondear2(leido);
    if (leido == m_valor)
        return;
    m_valor = leido;
    emit valorCambiado(m_valor);
}

void NumeroEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    mostrar();
}

void NumeroEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    mostrar();
}

void NumeroEdit::mostrar()
{
    const QString texto = hasFocus() ? textoEdicion() : textoVista();
    if (texto != text())
        setText(texto);
}

QString NumeroEdit::textoEdicion() const
{
    if (m_formato == Formato::Entero)
        return QString::number(valorEntero());
    QString texto = TextoDosDecimales(m_valor);
    const QChar separador = Plataforma::separadorDecimal();
    while (texto.endsWith(QLatin1Char('0')) && texto.contains(separador))
        texto.chop(1);
    if (texto.endsWith(separador))
        texto.chop(1);
    return texto == QStringLiteral("-0") ? QStringLiteral("0") : texto;
}

QString NumeroEdit::textoVista() const
{
    if (m_formato == Formato::Moneda)
        return QLocale().toString(m_valor, 'f', 2);
    return textoEdicion();
}
