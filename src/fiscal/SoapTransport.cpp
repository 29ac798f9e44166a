#include "SoapTransport.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace {

// The answer as it arrives: its head, then a body by its length, in chunks, or up to
// the connection's end.
struct Respuesta
{
    QByteArray crudo;
    qsizetype finCabecera = -1;
    int estado = 0;
    qint64 largo = -1;
    bool porPartes = false;
    bool cerrar = false;
    QByteArray cuerpo;
    bool completa = false;
    bool ilegible = false;

    // Takes what came; true once the whole answer is in.
    bool recibir(const QByteArray &bytes)
    {
        crudo += bytes;
        if (finCabecera < 0) {
            finCabecera = crudo.indexOf("\r\n\r\n");
            if (finCabecera < 0)
                return false;
            leerCabecera(crudo.left(finCabecera));
            crudo.remove(0, finCabecera + 4);
        }
        if (ilegible)
            return false;
        if (porPartes)
            return completa = juntarPartes();
        if (largo >= 0 && crudo.size() >= largo) {
            cuerpo = crudo.left(largo);
            return completa = true;
        }
        return false;
    }

    // The connection ended: an answer without a length ends with it.
    bool terminar()
    {
        if (finCabecera >= 0 && !ilegible && !porPartes && largo < 0) {
            cuerpo = crudo;
            completa = true;
        }
        return completa;
    }

    void leerCabecera(const QByteArray &cabecera)
    {
        const QList<QByteArray> lineas = cabecera.split('\n');
        const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
        bool ok = false;
        estado = primera.value(1).toInt(&ok);
        if (!primera.value(0).startsWith("HTTP/1.") || !ok) {
            ilegible = true;
            return;
        }
        cerrar = primera.value(0) == "HTTP/1.0";
        for (qsizetype i = 1; i < lineas.size(); ++i) {
            const qsizetype dos = lineas[i].indexOf(':');
            if (dos <= 0)
                continue;
            const QByteArray nombre = lineas[i].left(dos).trimmed().toLower();
            const QByteArray valor = lineas[i].mid(dos + 1).trimmed().toLower();
            if (nombre == "content-length")
                largo = valor.toLongLong(&ok);
            else if (nombre == "transfer-encoding")
                porPartes = valor.contains("chunked");
            else if (nombre == "connection")
                cerrar = valor == "close" || (cerrar && valor != "keep-alive");
        }
        if (porPartes)
            largo = -1;
    }

    bool juntarPartes()
    {
        for (;;) {
            const qsizetype fin = crudo.indexOf("\r\n");
            if (fin < 0)
                return false;
            bool ok = false;
            const qint64 parte = crudo.left(fin).split(';').value(0).trimmed().toLongLong(&ok, 16);
            if (!ok || parte < 0) {
                ilegible = true;
                return false;
            }
            if (parte == 0) {
                // The trailer's fields, if any, end with an empty line.
                const qsizetype vacia = crudo.indexOf("\r\n\r\n", fin);
                if (crudo.mid(fin, 4) != "\r\n\r\n" && vacia < 0)
                    return false;
                crudo.clear();
                return true;
            }
            if (crudo.size() < fin + 2 + parte + 2)
                return false;
            cuerpo += crudo.mid(fin + 2, parte);
            crudo.remove(0, fin + 2 + parte + 2);
        }
    }
};

} // namespace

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
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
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
    Respuesta respuesta;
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
        if (respuesta.recibir(m_socket->readAll()) || respuesta.ilegible)
            loop.quit();
        else if (respuesta.crudo.size() + respuesta.cuerpo.size() > MaxAnswerBytes) {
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
        return respuesta.completa || respuesta.ilegible || grande || timedOut || fallo ||
               m_socket->state() == QAbstractSocket::UnconnectedState;
    };
    while (!terminada())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    bound.stop();

    // Bytes that came with the end of the connection.
    if (!respuesta.completa && !respuesta.ilegible && !timedOut && m_socket->bytesAvailable() > 0)
        respuesta.recibir(m_socket->readAll());
    if (!respuesta.completa && !timedOut && m_socket->state() != QAbstractSocket::ConnectedState)
        respuesta.terminar();

    if (respuesta.completa) {
        result.httpStatus = respuesta.estado;
        result.body = std::move(respuesta.cuerpo);
        result.outcome =
            respuesta.estado >= 200 && respuesta.estado < 300 ? Outcome::Answered : Outcome::HttpError;
        if (respuesta.cerrar || m_socket->state() != QAbstractSocket::ConnectedState)
            m_socket.reset();
        return result;
    }
    if (timedOut) {
        result.outcome = sent ? Outcome::Timeout : Outcome::Unreachable;
    } else {
        result.outcome = sent ? Outcome::ConnectionLost : Outcome::Unreachable;
        result.detail = grande || respuesta.ilegible ? QStringLiteral("respuesta HTTP no valida")
                        : !detalle.isEmpty()         ? detalle
                                             : QStringLiteral("la conexion se cerro antes de la respuesta");
    }
    m_socket->abort();
    m_socket.reset();
    return result;
}
