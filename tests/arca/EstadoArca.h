#pragma once

// What the stand-in remembers, as ARCA would: the last number per point of sale and
// voucher type, every voucher authorized with its CAE, and the login tickets given. With
// a file, every change is written before the answer leaves, so a restart (or a crash of
// the stand-in) keeps it. Also counts what the tests assert on: requests per number,
// authorizations, logins, requests refused by the schema.
#include "XmlNode.h"
#include <map>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <tuple>
#include <vector>

struct ComprobanteArca
{
    int ptoVta = 0;
    int cbteTipo = 0;
    qint64 numero = 0;
    XmlNode detalle; // FECAEDetRequest as sent
    QString cae;
    QString caeFchVto;
    QString fchProceso;
    bool sembrado = false; // put there by a fault, not asked for by the client
    QString caea;          // reported under this advance code; empty: authorized with a CAE
};

// An advance code given for a fortnight (orden 1: days 1-15, 2: 16-end) of a month.
struct CaeaArca
{
    qint64 cuit = 0;
    int periodo = 0; // yyyymm
    int orden = 0;
    QString caea;
    QDate desde;
    QDate hasta;
    QDate tope; // the last day its vouchers may be reported
    QString fchProceso;
};

// A point of sale reported without movement under a code.
struct SinMovimientoArca
{
    QString caea;
    int ptoVta = 0;
    QString fchProceso;
};

struct TicketArca
{
    QString huella; // SHA-256 of the taxpayer's certificate
    QString servicio;
    QString token;
    QString sign;
    qint64 cuit = 0;
    QDateTime vence;
};

class EstadoArca
{
public:
    // `archivo` empty: kept in memory only.
    explicit EstadoArca(const QString &archivo);
    // Reads the file when there is one; false (with the reason) when it cannot be read.
    bool cargar(QString *error);

    qint64 ultimo(int ptoVta, int cbteTipo) const;
    const ComprobanteArca *comprobante(int ptoVta, int cbteTipo, qint64 numero) const;
    void autorizar(const ComprobanteArca &comprobante);
    void contarSolicitud(int ptoVta, int cbteTipo, qint64 numero);

    const TicketArca *ticketVigente(const QString &huella, const QString &servicio) const;
    const TicketArca *ticketDe(const QString &token, const QString &sign) const;
    void guardarTicket(const TicketArca &ticket);
    void vencerTickets();
    void contarLogin();

    void anotarInvalido(const QString &motivo);
    void contarRepeticionCortada();

    // The stand-in's clock for the advance codes' dates: the machine's, or the one a
    // test set (a day at the counter cannot wait for fortnights to pass).
    QDateTime ahora() const;
    void fijarReloj(const QDateTime &ahora);
    const CaeaArca *caea(qint64 cuit, int periodo, int orden) const;
    const CaeaArca *caeaDe(qint64 cuit, const QString &codigo) const;
    void otorgar(const CaeaArca &caea);
    bool tieneMovimiento(const QString &caea, int ptoVta) const;
    const SinMovimientoArca *sinMovimiento(const QString &caea, int ptoVta) const;
    void informarSinMovimiento(const SinMovimientoArca &informe);

    // For the tests: everything but the tickets' token and sign, which stay in the file.
    QJsonObject aJson() const { return json(false); }

private:
    using Clave = std::tuple<int, int, qint64>;
    void guardar() const;
    QJsonObject json(bool conCredenciales) const;

    QString m_archivo;
    std::map<std::pair<int, int>, qint64> m_ultimos;
    std::map<Clave, ComprobanteArca> m_comprobantes;
    std::map<Clave, int> m_solicitudes;
    std::vector<TicketArca> m_tickets;
    std::vector<CaeaArca> m_caeas;
    std::vector<SinMovimientoArca> m_sinMovimiento;
    QDateTime m_reloj; // invalid: the machine's clock
    int m_informados = 0;
    int m_logins = 0;
    int m_autorizadas = 0;
    int m_solicitudesTotal = 0;
    int m_repeticionesCortadas = 0;
    QStringList m_invalidos;
};
