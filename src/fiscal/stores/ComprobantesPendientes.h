#pragma once

#include "FilaPendiente.h"
#include "LineaResumen.h"
#include "ReintentoPendiente.h"

#include <functional>
#include <QDateTime>
#include <QList>

class AutorizacionElectronica;
class TmFacturacion;

// What the electronic regime has left to do, for the pending vouchers list: the
// electronic vouchers not authorized (ready or sending left behind, uncertain,
// blocked, and those refused in the last days), the vouchers issued under an advance
// code (CAEA) not reported yet, and a summary of what authorizing depends on (the
// station's certificate, the login tickets, the advance codes and their deadlines).
// Every read goes along an index of the state, so the list costs what it shows,
// not what the tables hold.
class ComprobantesPendientes
{
public:
    using Progreso = std::function<void(const QString &paso)>;
    using Reloj = std::function<QDateTime()>;

    // `reloj` empty: the machine's clock.
    ComprobantesPendientes(TmFacturacion &datos, AutorizacionElectronica &autorizacion, Reloj reloj = {});

    // A refused voucher stays on the list this many days after its refusal.
    static constexpr int DiasRechazados = 7;
    // A certificate this close to its expiry is warned about.
    static constexpr int DiasAvisoCertificado = 30;
    // A report deadline this close is warned about.
    static constexpr qint64 HorasAvisoInforme = 48;

    // The electronic vouchers first, by key, then the advance code's, by deadline.
    // Throws DbError.
    QList<FilaPendiente> Lista();
    // Never throws: a read that failed is a line saying so.
    QList<LineaResumen> Resumen();
    // Retries the voucher now (the CAE path asks ARCA, a CAEA voucher is reported with
    // every other one still to report). Never throws.
    ReintentoPendiente Reintentar(const FilaPendiente &fila, const Progreso &progreso = {});
    // The request of the voucher as it goes to ARCA, indented, without the login's
    // token and sign; empty when it has none kept. Throws DbError.
    QString Pedido(const FilaPendiente &fila);

    // The certificate's line of the summary at `ahora`.
    static LineaResumen Certificado(const QString &archivo, const QDateTime &ahora);
    // "3 dias y 4 horas", "5 horas", "menos de una hora".
    static QString Plazo(qint64 segundos);

private:
    QDateTime Ahora() const;
    QList<FilaPendiente> Electronicos();
    QList<FilaPendiente> DeCaea();
    void Tickets(QList<LineaResumen> &lineas);
    void Caea(QList<LineaResumen> &lineas);

    TmFacturacion &FDatos;
    AutorizacionElectronica &FAutorizacion;
    Reloj FReloj;
};
