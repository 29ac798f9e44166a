#pragma once

#include <QString>
#include <stdexcept>

// A failed step of the tax agency's services, carried out of the library to the
// window's edge. It keeps the step, the reason in Spanish and, when the service
// gave them, its own code and text, so the operator reads all of it.
class ErrorFiscal : public std::runtime_error
{
public:
    enum class Tipo
    {
        // The voucher or the customer cannot go as they are (refused before sending).
        Datos,
        // The settings, the certificate or the key cannot be used.
        Configuracion,
        // The request never left this machine, or never reached the service.
        SinConexion,
        // Sent, and then no answer within the bound.
        TiempoAgotado,
        // Sent, and the connection dropped before the whole answer came.
        ConexionPerdida,
        // The service answered with an HTTP error status.
        ErrorHttp,
        // An answer came that is not the service's document.
        RespuestaIlegible,
        // The service answered with a SOAP fault not named below.
        FallaServicio,
        // The login service already gave a ticket for this certificate and service.
        YaAutenticado,
        CertificadoVencido,
        // A certificate the login service does not trust (often the other environment's).
        CertificadoNoConfiable,
        // The login service refused the times of the ticket request: this machine's clock.
        RelojDesfasado,
        // The service answered and refused the request, with its errors.
        Rechazo,
    };

    ErrorFiscal(Tipo tipo, const QString &paso, const QString &motivo, const QString &codigo = QString(),
                const QString &textoServicio = QString());

    Tipo tipo() const { return FTipo; }
    // "Autorizacion del comprobante"
    const QString &paso() const { return FPaso; }
    // Spanish, never the client library's text alone.
    const QString &motivo() const { return FMotivo; }
    // The service's own code ("10016", "coe.alreadyAuthenticated"); empty when it gave none.
    const QString &codigo() const { return FCodigo; }
    const QString &textoServicio() const { return FTextoServicio; }

    // What the operator reads: the step, the reason and the service's own words.
    QString mensaje() const;
    // The request may have been acted upon by the service without this side
    // knowing: only asking the service again tells.
    bool incierto() const;
    // ARCA could not be reached or did not answer as a service does (no connection, no
    // answer in time, an HTTP error, a fault): not a refusal of the voucher.
    bool sinServicio() const;

private:
    Tipo FTipo;
    QString FPaso;
    QString FMotivo;
    QString FCodigo;
    QString FTextoServicio;
};
