#include "SoapTransport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

SoapTransport::SoapTransport(TransportSettings settings) : m_settings(std::move(settings)) {}

SoapTransport::~SoapTransport() = default;

TransportResult SoapTransport::post(const QByteArray &soapAction, const QByteArray &envelope)
{
    using Outcome = TransportResult::Outcome;
    TransportResult result;

    QNetworkRequest request(m_settings.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader(QByteArrayLiteral("SOAPAction"), soapAction);
    // One plain HTTP/1.1 exchange: no redirect followed, no second protocol.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (m_settings.url.scheme() == QLatin1String("https")) {
        if (!m_tls) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            if (!m_settings.extraCaFile.isEmpty()) {
                const QList<QSslCertificate> extra =
                    QSslCertificate::fromPath(m_settings.extraCaFile, QSsl::Pem);
                if (extra.isEmpty()) {
                    result.detail = QStringLiteral("no se pudo leer el archivo de autoridades %1")
                                        .arg(m_settings.extraCaFile);
                    return result;
                }
                // Setting the list stops the store being read on demand: the system's go in
                // first. Reading and parsing the whole store is most of a request's processor
                // time, so it is done once per transport.
                tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
            }
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            if (m_settings.legacyCiphers)
                tls.setBackendConfigurationOption(QByteArrayLiteral("CipherString"),
                                                  QByteArrayLiteral("DEFAULT@SECLEVEL=1"));
            m_tls = std::make_unique<QSslConfiguration>(std::move(tls));
        }
        request.setSslConfiguration(*m_tls);
    }

    if (!m_manager)
        m_manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = m_manager->post(request, envelope);
    // Whether any byte of the request may have reached the service: until the TLS
    // handshake ends (or the body starts going) nothing of it has.
    bool sent = false;
    bool timedOut = false;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::encrypted, &loop, [&] { sent = true; });
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64 bytes, qint64) {
        if (bytes > 0)
            sent = true;
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 bytes, qint64) {
        if (bytes > 0)
            sent = true;
        if (bytes > MaxAnswerBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    bound.start(m_settings.timeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    bound.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.httpStatus = status.isValid() ? status.toInt() : 0;
    if (reply->isOpen())
        result.body = reply->readAll();
    result.detail = reply->errorString();
    const QNetworkReply::NetworkError error = reply->error();
    reply->deleteLater();

    if (timedOut)
        result.outcome = sent ? Outcome::Timeout : Outcome::Unreachable;
    else if (error == QNetworkReply::NoError && result.httpStatus >= 200 && result.httpStatus < 300)
        result.outcome = Outcome::Answered;
    // A status with an error of the content or the protocol: the whole answer came.
    else if (result.httpStatus != 0 &&
             (error == QNetworkReply::NoError || error > QNetworkReply::UnknownProxyError))
        result.outcome = Outcome::HttpError;
    else
        result.outcome = sent ? Outcome::ConnectionLost : Outcome::Unreachable;
    if (result.outcome == Outcome::Answered || result.outcome == Outcome::HttpError || timedOut)
        result.detail.clear();
    return result;
}
