#include "SoapTransport.h"

#include "RespuestaHttp.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

SoapTransport::SoapTransport(TransportSettings settings) : m_settings(std::move(settings)) {}

SoapTransport::~SoapTransport() = default;

TransportResult SoapTransport::post(const QByteArray &soapAction, const QByteArray &envelope)
{
    using Outcome = TransportResult::Outcome;
    TransportResult result;
    const QUrl &url = m_settings.url;
    const bool tls = url.scheme() == QLatin1String("https");
    if (tls && !m_tls) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        if (!m_settings.extraCaFile.isEmpty()) {
            const QList<QSslCertificate> extra = QSslCertificate::fromPath(m_settings.extraCaFile, QSsl::Pem);
            if (extra.isEmpty()) {
                result.detail = QStringLiteral("no se pudo leer el archivo de autoridades %1")
                                    .arg(m_settings.extraCaFile);
                return result;
            }
            // Setting the list stops the store being read on demand: the system's go in
            // first. Reading and parsing the whole store is most of a request's processor
            // time, so it is done once per transport.
            config.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
        }
        config.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (m_settings.legacyCiphers)
            config.setBackendConfigurationOption(QByteArrayLiteral("CipherString"),
                                                 QByteArrayLiteral("DEFAULT@SECLEVEL=1"));
        m_tls = std::make_unique<QSslConfiguration>(std::move(config));
    }

    // The connection of the last request is kept; one the service closed since, or
    // with bytes nobody asked for, is not used again.
    // One idle for long may have been dropped on the way without a word (a router's
    // table forgets it), and a request sent on it would wait out the whole bound.
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && m_ultimaRespuesta.isValid() &&
        m_ultimaRespuesta.elapsed() < MaxIdleMs) {
        m_socket->waitForReadyRead(0);
        if (m_socket->state() != QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0)
            m_socket.reset();
    } else {
        m_socket.reset();
    }
    const bool nueva = !m_socket;
    if (nueva) {
        m_socket = std::make_unique<QSslSocket>();
        if (tls)
            m_socket->setSslConfiguration(*m_tls);
    }

    const int puerto = url.port(tls ? 443 : 80);
    QByteArray ruta = url.path(QUrl::FullyEncoded).toLatin1();
    if (ruta.isEmpty())
        ruta = "/";
    if (url.hasQuery())
        ruta += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray anfitrion = url.host(QUrl::FullyEncoded).toLatin1() +
                                 (url.port() < 0 ? QByteArray() : ':' + QByteArray::number(puerto));
    const QByteArray pedido = "POST " + ruta + " HTTP/1.1\r\nHost: " + anfitrion +
                              "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: " + soapAction +
                              "\r\nContent-Length: " + QByteArray::number(envelope.size()) +
                              "\r\nConnection: keep-alive\r\n\r\n" + envelope;

    // Whether any byte of the request may have reached the service: until the TLS
    // handshake ends nothing of it has.
    bool sent = false;
    bool timedOut = false;
    bool grande = false;
    bool fallo = false;
    QString detalle;
    RespuestaHttp respuesta;
    QEventLoop loop;
    // The connections of this request end with it; the socket stays.
    QObject contexto;
    const auto enviar = [&] {
        sent = true;
        m_socket->write(pedido);
    };
    QObject::connect(m_socket.get(), tls ? &QSslSocket::encrypted : &QSslSocket::connected, &contexto,
                     enviar);
    QObject::connect(m_socket.get(), &QSslSocket::readyRead, &contexto, [&] {
        if (respuesta.recibir(m_socket->readAll()) || respuesta.ilegible())
            loop.quit();
        else if (respuesta.tamanio() > MaxAnswerBytes) {
            grande = true;
            loop.quit();
        }
    });
    QObject::connect(m_socket.get(), &QSslSocket::disconnected, &contexto, [&] { loop.quit(); });
    QObject::connect(m_socket.get(), &QSslSocket::errorOccurred, &contexto,
                     [&](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::SocketTimeoutError)
                             return;
                         fallo = true;
                         detalle = m_socket->errorString();
                         loop.quit();
                     });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &contexto, [&] {
        timedOut = true;
        loop.quit();
    });

    if (nueva) {
        if (tls)
            m_socket->connectToHostEncrypted(url.host(), static_cast<quint16>(puerto));
        else
            m_socket->connectToHost(url.host(), static_cast<quint16>(puerto));
    } else {
        enviar();
    }
    bound.start(m_settings.timeoutMs);
    const auto terminada = [&] {
        return respuesta.completa() || respuesta.ilegible() || grande || timedOut || fallo ||
               m_socket->state() == QAbstractSocket::UnconnectedState;
    };
    while (!terminada())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    bound.stop();

    // Bytes that came with the end of the connection.
    if (!respuesta.completa() && !respuesta.ilegible() && !timedOut && m_socket->bytesAvailable() > 0)
        respuesta.recibir(m_socket->readAll());
    if (!respuesta.completa() && !timedOut && m_socket->state() != QAbstractSocket::ConnectedState)
        respuesta.terminar();

    if (respuesta.completa()) {
        result.httpStatus = respuesta.estado();
        result.body = respuesta.tomarCuerpo();
        result.outcome =
            respuesta.estado() >= 200 && respuesta.estado() < 300 ? Outcome::Answered : Outcome::HttpError;
        if (respuesta.cerrar() || m_socket->state() != QAbstractSocket::ConnectedState)
            m_socket.reset();
        else
            m_ultimaRespuesta.start();
        return result;
    }
    if (timedOut) {
        result.outcome = sent ? Outcome::Timeout : Outcome::Unreachable;
    } else {
        result.outcome = sent ? Outcome::ConnectionLost : Outcome::Unreachable;
        result.detail = grande || respuesta.ilegible() ? QStringLiteral("respuesta HTTP no valida")
                        : !detalle.isEmpty()           ? detalle
                                             : QStringLiteral("la conexion se cerro antes de la respuesta");
    }
    m_socket->abort();
    m_socket.reset();
    return result;
}
