#pragma once

#include "ColaSerie.h"
#include "ComprobanteElectronico.h"
#include "FilaFiscal.h"
#include "RespuestasWsfe.h"

#include <optional>
#include <QByteArray>
#include <QList>

class TmFacturacion;

// The fiscal state of the electronic vouchers in the database (COMPROBANTES_ELECTRONICOS).
// Ready is written inside the voucher's own save; every later change is a short
// transaction of its own, committed before the program goes on, so that a crash at
// any point leaves the last step taken on record. Every call throws DbError.
class RegistroFiscal
{
public:
    explicit RegistroFiscal(TmFacturacion &datos);

    // Whether the database has the electronic regime's tables.
    static bool TieneTablas(TmFacturacion &datos);
    // Whether the database has a table (a database made before it lacks it).
    static bool TieneTabla(TmFacturacion &datos, const QString &tabla);
    // Whether a table of the database has a column (a database made before it lacks it).
    static bool TieneColumna(TmFacturacion &datos, const QString &tabla, const QString &columna);
    // Whether the database has an index (a database made before it lacks it).
    static bool TieneIndice(TmFacturacion &datos, const QString &indice);
    // Runs an "update or insert" of a row that must exist (a counter, a ticket) in a
    // transaction of its own; another station making it at the same moment is fine.
    static void Asegurar(TmFacturacion &datos, const QStringList &sql,
                         const QList<QPair<QString, QVariant>> &parametros);
    // Inside the caller's transaction, for a voucher to leave its CAE series (under an
    // advance code, on a CAI form): locks its fiscal row, false unless it is ready, the
    // one state whose request surely never reached ARCA; then takes it out, its fiscal
    // row gone and its stored number `numero`.
    static bool BloquearListo(TmFacturacion &datos, qint64 idComprobante);
    static void SacarDeSerie(TmFacturacion &datos, qint64 idComprobante, const QString &numero);

    // Inside the save's transaction: the voucher is ready, with its request, the
    // number proposed for it and the form of payment its print shows.
    void Listo(qint64 idComprobante, const SolicitudComprobante &solicitud, qint64 numeroPropuesto,
               const ComprobanteElectronico &pago);
    std::optional<FilaFiscal> Leer(qint64 idComprobante);
    // What a series must go through before (and with) `hasta`: the vouchers sending
    // or uncertain, by number, then the ready ones up to `hasta`, by key.
    QList<FilaFiscal> Cola(int ptoVta, int cbteTipo, qint64 hasta);
    // The same with UltimoConocido's number, in one statement: what the series' holder
    // reads before its first request.
    ColaSerie ColaConUltimo(int ptoVta, int cbteTipo, qint64 hasta);
    // Every voucher not authorized yet, blocked ones included, by key; read along
    // IX_CBTEELEC_ESTADO, so the authorized ones are never read.
    QList<FilaFiscal> Pendientes();
    // The last number of the series this database knows to be ARCA's: authorized,
    // or held by a voucher sending, uncertain or blocked.
    qint64 UltimoConocido(int ptoVta, int cbteTipo);
    // The number to propose for the next voucher of the series: after its counter,
    // the numbers known to be ARCA's and the vouchers ready before it.
    qint64 Propuesto(int ptoVta, int cbteTipo);
    // Whether the series ever had a voucher sent.
    bool SinHistoria(int ptoVta, int cbteTipo);

    // Committed before the request leaves: its number (the voucher row's too) and the
    // request as sent.
    void Enviando(qint64 idComprobante, const SolicitudComprobante &enviada);
    void Autorizado(qint64 idComprobante, const QString &cae, const QDate &vencimiento,
                    const QList<MensajeServicio> &observaciones, const QByteArray &respuesta);
    // The same for the voucher as sent; returns its row as now stored, which is not read back.
    FilaFiscal Autorizado(const FilaFiscal &enviada, const QString &cae, const QDate &vencimiento,
                          const QList<MensajeServicio> &observaciones, const QByteArray &respuesta);
    // The voucher row and its lines go (a voucher without CAE has no fiscal effect;
    // the stock comes back); this row keeps ARCA's code, the message and the answer.
    // A credit note that annulled an invoice leaves it in force again.
    void Rechazado(qint64 idComprobante, const QString &codigo, const QString &mensaje,
                   const QByteArray &respuesta);
    void Incierto(qint64 idComprobante, const QString &codigo, const QString &mensaje,
                  const QByteArray &respuesta);
    // Never reached ARCA: ready again, its number free.
    void Liberar(qint64 idComprobante, const QString &codigo, const QString &mensaje);
    void Bloqueado(qint64 idComprobante, const QString &mensaje);

    // Takes an authorized voucher to print, committed: false when it is not authorized
    // or another station (or an earlier call) took it already, so that a voucher
    // authorized later is printed once.
    bool TomarParaImprimir(qint64 idComprobante);
    // Its print failed: it is the next "reimprimir"'s again.
    void SoltarImpresion(qint64 idComprobante);
    // The authorized vouchers no station printed yet, by key, along IX_CBTEELEC_IMPRESO.
    QList<FilaFiscal> SinImprimir();

private:
    void Cambiar(qint64 idComprobante, EstadoFiscal estado, const QString &codigo, const QString &mensaje,
                 const std::optional<QByteArray> &respuesta);
    // The same in a transaction of its own, committed.
    void Confirmar(qint64 idComprobante, EstadoFiscal estado, const QString &codigo, const QString &mensaje,
                   const std::optional<QByteArray> &respuesta);
    // Inside the caller's transaction.
    void AnotarImpreso(qint64 idComprobante, bool impreso);
    QList<FilaFiscal> Filas(const QStringList &sql, const QList<QPair<QString, QVariant>> &parametros);
    // The row at the cursor, its columns (as Columnas names them) from `primera` on.
    static FilaFiscal FilaDe(const class Dataset &consulta, int primera);

    TmFacturacion &FDatos;
};
