#pragma once

#include <memory>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QUrl>

class QSslConfiguration;
class QSslSocket;

struct TransportSettings
{
    QUrl url;
    // The bound of one whole request, from sending to the last byte of the answer.
    int timeoutMs = 5000;
    // PEM certificates trusted besides the system's store (a private CA); empty for none.
    QString extraCaFile;
    // OpenSSL's security level 1 for this endpoint only: ARCA's production hosts
    // still offer 1024-bit Diffie-Hellman, which level 2 refuses.
    bool legacyCiphers = false;
};

struct TransportResult
{
    enum class Outcome
    {
        // An HTTP status of 2xx with its body.
        Answered,
        // Another HTTP status; the body is kept (a SOAP fault comes as 500).
        HttpError,
        // Sent, and no whole answer within the bound.
        Timeout,
        // Sent, and the connection dropped before the whole answer.
        ConnectionLost,
        // Nothing reached the service: no connection, or its TLS handshake failed.
        Unreachable,
    };
    Outcome outcome = Outcome::Unreachable;
    int httpStatus = 0;
    QByteArray body;
    // The network library's own words, for the message after the Spanish reason.
    QString detail;
};

// One HTTPS POST of a SOAP 1.1 request at a time, bounded, with the peer verified
// against the system's CA store (and the extra CA file when set). HTTP/1.1 on one
// connection kept from request to request, worked in the calling thread: a network
// manager's own thread cost more processor time than the request.
class SoapTransport
{
public:
    explicit SoapTransport(TransportSettings settings);
    ~SoapTransport();

    const TransportSettings &settings() const { return m_settings; }
    // Waits in a local event loop, never longer than the bound.
    TransportResult post(const QByteArray &soapAction, const QByteArray &envelope);

    // Answers larger than this are not the services': cut and reported as lost.
    static constexpr qint64 MaxAnswerBytes = 8 * 1024 * 1024;
    // A connection idle for longer than this is not used again: vouchers in a row
    // share one, the first after a pause opens its own.
    static constexpr qint64 MaxIdleMs = 10000;

private:
    TransportSettings m_settings;
    std::unique_ptr<QSslSocket> m_socket;
    // The TLS settings of every request, made at the first one.
    std::unique_ptr<QSslConfiguration> m_tls;
    // Since the last whole answer on the kept connection.
    QElapsedTimer m_ultimaRespuesta;
};
