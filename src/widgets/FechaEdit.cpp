#include "FechaEdit.h"

#include "Aplicacion.h"
#include "Valida.h"

#include <algorithm>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

namespace {

const QString Formato = QStringLiteral("dd/MM/yyyy");
// Digits of the day, the month and the year.
constexpr int AnchoParte[] = {2, 2, 4};

bool esSeparador(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-');
}

bool esDigito(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A focus change that comes with another window (a message, the calendar) is not the
// operator leaving the field.
bool porActivacion(const QFocusEvent &evento)
{
    return evento.reason() == Qt::ActiveWindowFocusReason || evento.reason() == Qt::PopupFocusReason;
}

} // namespace

FechaEdit::FechaEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(Formato);
    setCalendarPopup(true);
    setColor(m_color);
}

void FechaEdit::setColor(const QColor &color)
{
    m_color = color;
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, color);
    setPalette(paleta);
}

void FechaEdit::setPuedeQuedarVacia(bool puede)
{
    m_puedeQuedarVacia = puede;
    // The lowest date stands for "no date" and shows as a blank.
    setMinimumDate(puede ? FechaCero() : QDate(1752, 9, 14));
    setSpecialValueText(puede ? QStringLiteral(" ") : QString());
}

void FechaEdit::vaciar()
{
    if (m_puedeQuedarVacia)
        setDate(FechaCero());
}

std::optional<QDate> FechaEdit::fecha() const
{
    if (vacia())
        return std::nullopt;
    return date();
}

QString FechaEdit::rechazo() const
{
    if (vacia())
        return QString();
    const QString texto = lineEdit()->text();
    if (QString motivo = RechazoFecha(texto); !motivo.isEmpty())
        return motivo;
    const QDate leida = *LeerFecha(texto);
    if (leida < minimumDate() || leida > maximumDate())
        return QStringLiteral("La fecha %1 no esta entre el %2 y el %3.")
            .arg(texto.trimmed(), minimumDate().toString(Formato), maximumDate().toString(Formato));
    return QString();
}

void FechaEdit::keyPressEvent(QKeyEvent *event)
{
    if (m_puedeQuedarVacia && event->key() == Qt::Key_Delete) {
        vaciar();
        event->accept();
        return;
    }
    const QString texto = event->text();
    const QChar caracter = texto.isEmpty() ? QChar() : texto.at(0);
    if (!(event->modifiers() & Qt::ControlModifier) && (esDigito(caracter) || esSeparador(caracter))) {
        // The blank of an empty field takes no digits: typing starts from a whole date.
        if (vacia() && esDigito(caracter)) {
            setDate(QDate::currentDate());
            m_parteTecleada = -1;
            seleccionarParte(0, true);
        }
        if (!vacia())
            tipear(caracter);
        event->accept();
        return;
    }
    // Enter makes the base settle the value, which puts the last date back over a
    // text that is none: the text stays for the operator to mend.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !rechazo().isEmpty()) {
        event->ignore();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void FechaEdit::tipear(QChar caracter)
{
    QLineEdit *edicion = lineEdit();
    QStringList partes = edicion->text().split(QLatin1Char('/'));
    if (partes.size() != 3) {
        // A text the base left without its separators: typing goes on over the date held.
        partes = date().toString(Formato).split(QLatin1Char('/'));
        m_parteTecleada = -1;
    }
    const QString texto = partes.join(QLatin1Char('/'));
    const int posicion = edicion->hasSelectedText() ? edicion->selectionStart() : edicion->cursorPosition();
    const int parte = std::clamp(static_cast<int>(texto.left(posicion).count(QLatin1Char('/'))), 0, 2);
    if (parte != m_parteTecleada || texto != m_textoTecleado) {
        m_tecleado.clear();
        m_parteTecleada = parte;
    }
    bool completa = false;
    if (esSeparador(caracter)) {
        // Closes the part being typed; the year has no part after it.
        if (m_tecleado.isEmpty() || parte == 2)
            return;
        partes[parte] = m_tecleado.rightJustified(AnchoParte[parte], QLatin1Char('0'));
        completa = true;
    } else {
        // A part typed whole is typed again from its first digit.
        if (m_tecleado.size() >= AnchoParte[parte])
            m_tecleado.clear();
        m_tecleado += caracter;
        partes[parte] = m_tecleado;
        completa = m_tecleado.size() == AnchoParte[parte];
    }
    mostrarTexto(partes.join(QLatin1Char('/')));
    if (completa && parte < 2) {
        m_parteTecleada = parte + 1;
        m_tecleado.clear();
        seleccionarParte(parte + 1, true);
    } else {
        seleccionarParte(parte, false);
    }
    m_textoTecleado = edicion->text();
}

// The text is shown as typed; the value follows it whenever it names a day the
// field takes, and otherwise stays as it was until the text is mended.
void FechaEdit::mostrarTexto(const QString &texto)
{
    QLineEdit *edicion = lineEdit();
    {
        const QSignalBlocker bloqueo(edicion);
        edicion->setText(texto);
    }
    const std::optional<QDate> leida = LeerFecha(texto);
    if (!leida || *leida < minimumDate() || *leida > maximumDate() || *leida == date())
        return;
    setDate(*leida);
    const QSignalBlocker bloqueo(edicion);
    edicion->setText(texto);
}

void FechaEdit::seleccionarParte(int parte, bool entera)
{
    QLineEdit *edicion = lineEdit();
    const QStringList partes = edicion->text().split(QLatin1Char('/'));
    if (parte >= partes.size())
        return;
    qsizetype inicio = 0;
    for (int i = 0; i < parte; ++i)
        inicio += partes[i].size() + 1;
    const QSignalBlocker bloqueo(edicion);
    if (entera)
        edicion->setSelection(static_cast<int>(inicio), static_cast<int>(partes[parte].size()));
    else
        edicion->setCursorPosition(static_cast<int>(inicio + partes[parte].size()));
}

void FechaEdit::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    m_parteTecleada = -1;
    // Reached backwards the base selects the year; the date is typed from its day whichever way it was
    // reached.
    if (event->reason() == Qt::BacktabFocusReason)
        setSelectedSection(QDateTimeEdit::DaySection);
}

void FechaEdit::focusOutEvent(QFocusEvent *event)
{
    if (rechazo().isEmpty()) {
        QDateEdit::focusOutEvent(event);
        return;
    }
    // The base would settle the value and write the last date over the text. The
    // operator reads why once the focus has gone where it was going, and comes back.
    // Until then the window takes no click: one on "Confirma" would store the date held
    // before, which is not the one shown.
    if (!porActivacion(*event) && !m_rechazando && !m_clicsRetenidos) {
        m_clicsRetenidos = true;
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(0, this, &FechaEdit::rechazar);
    }
    QWidget::focusOutEvent(event);
}

bool FechaEdit::eventFilter(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (m_clicsRetenidos && (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease ||
                             tipo == QEvent::MouseButtonDblClick))
        if (auto *destino = qobject_cast<QWidget *>(objeto); destino && destino->window() == window())
            return true;
    return QDateEdit::eventFilter(objeto, evento);
}

void FechaEdit::rechazar()
{
    m_clicsRetenidos = false;
    QCoreApplication::instance()->removeEventFilter(this);
    const QString motivo = rechazo();
    if (motivo.isEmpty() || !isVisible() || !isEnabled())
        return;
    const QString texto = lineEdit()->text();
    m_rechazando = true;
    MostrarMensaje(motivo, this);
    m_rechazando = false;
    window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (lineEdit()->text() != texto) {
        const QSignalBlocker bloqueo(lineEdit());
        lineEdit()->setText(texto);
    }
    m_parteTecleada = 0;
    m_tecleado.clear();
    seleccionarParte(0, true);
    m_textoTecleado = lineEdit()->text();
}

QValidator::State FechaEdit::validate(QString &input, int &pos) const
{
    // The base would turn a day the month lacks into the month's last day.
    if (FechaInexistente(input))
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void FechaEdit::fixup(QString &input) const
{
    if (FechaInexistente(input))
        return;
    QDateEdit::fixup(input);
}

bool FechaEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}
