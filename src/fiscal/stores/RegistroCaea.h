#pragma once

#include "CaeaVigente.h"
#include "FilaCaea.h"
#include "RespuestasCaea.h"

#include <optional>
#include <QList>

class TmFacturacion;

// The contingency under an advance code in the database: its points of sale, the codes
// kept (ELECTRONICA_CAEA), the vouchers issued under them (COMPROBANTES_CAEA) and the
// points of sale reported without movement. A voucher is registered inside its own
// save; every later change is a short transaction of its own, committed before the
// program goes on. Every call throws DbError.
class RegistroCaea
{
public:
    RegistroCaea(TmFacturacion &datos, qint64 cuit, int ambiente);

    // Whether the database has the contingency's tables.
    static bool TieneTablas(TmFacturacion &datos);
    QList<int> PuntosDeVenta();

    std::optional<CaeaVigente> Caea(int periodo, int orden);
    // The code whose fortnight holds `dia`.
    std::optional<CaeaVigente> CaeaDe(const QDate &dia);
    void Guardar(const CaeaOtorgado &caea);
    // Codes whose fortnight ended before `hoy` and whose deadline has not passed.
    QList<CaeaVigente> Terminados(const QDate &hoy);

    // The next number of a point of sale and type under any code.
    qint64 Proximo(int ptoVta, int cbteTipo);
    // Inside the voucher's save: issued under `caea` with its request (number included).
    void Registrar(qint64 idComprobante, const CaeaVigente &caea, const SolicitudComprobante &s,
                   const QDateTime &emitido);
    // A voucher stored for a CAE whose request never reached ARCA goes under `caea`
    // instead, in one transaction: false when it is no longer ready (it went meanwhile).
    bool Trasladar(qint64 idComprobante, const CaeaVigente &caea, const SolicitudComprobante &s,
                   const QDateTime &emitido);

    std::optional<FilaCaea> Leer(qint64 idComprobante);
    // To report, reporting or uncertain: by point of sale, type and number.
    QList<FilaCaea> PorInformar();
    // Every voucher not reported.
    QList<FilaCaea> Pendientes();

    // Committed before the report leaves.
    void Informando(qint64 idComprobante);
    void Informado(qint64 idComprobante, const QString &observaciones, const QByteArray &respuesta);
    void Cambiar(qint64 idComprobante, EstadoCaea estado, const QString &codigo, const QString &mensaje,
                 const std::optional<QByteArray> &respuesta = std::nullopt);

    bool ConMovimiento(const QString &caea, int ptoVta);
    // The state of a point of sale reported without movement (3 reported, 4 refused).
    std::optional<EstadoCaea> SinMovimiento(const QString &caea, int ptoVta);
    void AnotarSinMovimiento(const QString &caea, int ptoVta, EstadoCaea estado, const QString &codigo,
                             const QString &mensaje);

private:
    std::optional<CaeaVigente> UnCaea(const QStringList &condicion, const QList<QPair<QString, QVariant>> &p);
    QList<FilaCaea> Filas(const QString &condicion, const QList<QPair<QString, QVariant>> &p = {});

    TmFacturacion &FDatos;
    qint64 FCuit;
    int FAmbiente;
};
