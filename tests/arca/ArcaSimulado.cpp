#include "ArcaSimulado.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int arranqueMs = 60000;
constexpr int controlMs = 10000;
} // namespace

ArcaSimulado::~ArcaSimulado()
{
    detener();
}

QString ArcaSimulado::archivo(const QString &nombre) const
{
    return QDir(carpeta()).filePath(QStringLiteral("certificados/") + nombre);
}

bool ArcaSimulado::iniciar(QString *salida)
{
    if (!m_carpeta.isValid())
        return false;
    return arrancar(0, 0, salida);
}

bool ArcaSimulado::reiniciar(QString *salida)
{
    detener();
    return arrancar(m_puerto, m_control, salida);
}

bool ArcaSimulado::arrancar(quint16 puerto, quint16 control, QString *salida)
{
    m_proceso = std::make_unique<QProcess>();
    m_proceso->start(QStringLiteral(ARCA_SIMULADO_PROGRAMA),
                     {QStringLiteral("--carpeta"), QDir(carpeta()).filePath(QStringLiteral("certificados")),
                      QStringLiteral("--puerto"), QString::number(puerto), QStringLiteral("--puerto-control"),
                      QString::number(control), QStringLiteral("--estado"),
                      QDir(carpeta()).filePath(QStringLiteral("estado.json"))});
    // The ports are known once the program printed its control URL.
    QByteArray impreso;
    const QDeadlineTimer limite(arranqueMs);
    const QRegularExpression urls(QStringLiteral("WSAA: https://127\\.0\\.0\\.1:(\\d+)/.*\\nControl: "
                                                 "http://127\\.0\\.0\\.1:(\\d+)/"),
                                  QRegularExpression::DotMatchesEverythingOption);
    while (!limite.hasExpired() && m_proceso->state() != QProcess::NotRunning) {
        m_proceso->waitForReadyRead(static_cast<int>(std::min<qint64>(limite.remainingTime(), 1000)));
        impreso += m_proceso->readAllStandardOutput();
        const QRegularExpressionMatch encontrado = urls.match(QString::fromUtf8(impreso));
        if (encontrado.hasMatch()) {
            m_puerto = static_cast<quint16>(encontrado.captured(1).toUInt());
            m_control = static_cast<quint16>(encontrado.captured(2).toUInt());
            return true;
        }
    }
    if (salida)
        *salida = QString::fromUtf8(impreso + m_proceso->readAllStandardError());
    m_proceso->kill();
    m_proceso->waitForFinished(5000);
    m_proceso.reset();
    return false;
}

bool ArcaSimulado::detener()
{
    if (!m_proceso)
        return true;
    m_proceso->terminate();
    if (!m_proceso->waitForFinished(5000)) {
        m_proceso->kill();
        m_proceso->waitForFinished(5000);
    }
    registro();
    m_proceso.reset();
    return true;
}

bool ArcaSimulado::matar()
{
    if (!m_proceso)
        return false;
    m_proceso->kill();
    const bool termino = m_proceso->waitForFinished(5000);
    registro();
    m_proceso.reset();
    return termino;
}

QString ArcaSimulado::registro() const
{
    if (m_proceso)
        m_registro += m_proceso->readAllStandardError();
    return QString::fromUtf8(m_registro);
}

QString ArcaSimulado::urlWsaa() const
{
    return QStringLiteral("https://127.0.0.1:%1/ws/services/LoginCms").arg(m_puerto);
}

QString ArcaSimulado::urlWsfe() const
{
    return QStringLiteral("https://127.0.0.1:%1/wsfev1/service.asmx").arg(m_puerto);
}

QString ArcaSimulado::urlControl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_control);
}

bool ArcaSimulado::pedir(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo,
                         QByteArray *respuesta) const
{
    QNetworkAccessManager red;
    red.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest pedido(QUrl(urlControl() + ruta));
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    pedido.setTransferTimeout(controlMs);
    QNetworkReply *contestacion = red.sendCustomRequest(pedido, metodo, cuerpo);
    QEventLoop espera;
    QObject::connect(contestacion, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    QTimer::singleShot(controlMs + 1000, &espera, &QEventLoop::quit);
    espera.exec();
    const bool bien = contestacion->isFinished() && contestacion->error() == QNetworkReply::NoError;
    if (respuesta)
        *respuesta = contestacion->readAll();
    if (!bien)
        qWarning("control del simulador %s %s: %s", metodo.constData(), qPrintable(ruta),
                 qPrintable(contestacion->errorString()));
    contestacion->abort();
    delete contestacion;
    return bien;
}

bool ArcaSimulado::armar(const QString &falla, int ms, const QString &operacion)
{
    QJsonObject pedido{{QStringLiteral("tipo"), falla}, {QStringLiteral("ms"), ms}};
    if (!operacion.isEmpty())
        pedido.insert(QStringLiteral("operacion"), operacion);
    return pedir("POST", QStringLiteral("falla"), QJsonDocument(pedido).toJson(), nullptr);
}

bool ArcaSimulado::desarmar()
{
    return pedir("DELETE", QStringLiteral("falla"), {}, nullptr);
}

bool ArcaSimulado::vencerTickets()
{
    return pedir("POST", QStringLiteral("tickets/vencer"), {}, nullptr);
}

bool ArcaSimulado::fijarReloj(const QDateTime &ahora)
{
    if (!ahora.isValid())
        return pedir("DELETE", QStringLiteral("reloj"), {}, nullptr);
    const QJsonObject pedido{{QStringLiteral("ahora"), ahora.toString(Qt::ISODate)}};
    return pedir("POST", QStringLiteral("reloj"), QJsonDocument(pedido).toJson(), nullptr);
}

QJsonObject ArcaSimulado::estado() const
{
    QByteArray respuesta;
    if (!pedir("GET", QStringLiteral("estado"), {}, &respuesta))
        return {};
    return QJsonDocument::fromJson(respuesta).object();
}

qint64 ArcaSimulado::ultimoNumero(int ptoVta, int cbteTipo) const
{
    for (const QJsonValue &serie : estado().value(QStringLiteral("series")).toArray()) {
        const QJsonObject s = serie.toObject();
        if (s[QStringLiteral("ptoVta")].toInt() == ptoVta &&
            s[QStringLiteral("cbteTipo")].toInt() == cbteTipo)
            return s[QStringLiteral("ultimo")].toInteger();
    }
    return 0;
}

QJsonObject ArcaSimulado::comprobante(int ptoVta, int cbteTipo, qint64 numero) const
{
    for (const QJsonValue &valor : estado().value(QStringLiteral("comprobantes")).toArray()) {
        const QJsonObject c = valor.toObject();
        if (c[QStringLiteral("ptoVta")].toInt() == ptoVta &&
            c[QStringLiteral("cbteTipo")].toInt() == cbteTipo &&
            c[QStringLiteral("numero")].toInteger() == numero)
            return c;
    }
    return {};
}
