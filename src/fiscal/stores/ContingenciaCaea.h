#pragma once

#include "AjustesElectronicos.h"
#include "CaeaVigente.h"
#include "ComprobanteElectronico.h"
#include "ComprobanteEnEdicion.h"
#include "FilaCaea.h"
#include "FilaFiscal.h"
#include "GrabacionDudosa.h"
#include "PendienteCaea.h"
#include "RegistroCaea.h"
#include "ResultadoElectronico.h"
#include "ResultadoGrabacion.h"
#include "ResumenInformeCaea.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDateTime>

class ClienteWsfe;
class Connection;
class ErrorFiscal;
class TmFacturacion;

// The counter keeps selling when ARCA cannot be reached: vouchers go under the advance
// code (CAEA) of the fortnight, on the installation's CAEA points of sale, and are
// reported to ARCA later, each exactly once.
//
// - AsegurarCodigos, called while ARCA answers (at start-up, on a timer), keeps the code
//   of the fortnight under way and asks for the next one in the 5 days before it; a
//   request answered that the code was given already looks it up instead.
// - trasladar takes a voucher stored for a CAE whose request never reached ARCA (the
//   window's "CAEA" after a failed Confirma) to the CAEA point of sale; grabar stores
//   one there directly. Either gives back what the print needs (Emitido).
// - informarPendientes reports every voucher not reported yet, in its series' order,
//   as the CAE path authorizes: committed as reporting before the request, a lost
//   answer resolved by asking ARCA for that voucher, never reported twice; a voucher
//   past its deadline is not sent. Points of sale that issued nothing in a fortnight
//   that ended are reported without movement.
// - pendientes lists what is still to report and how long is left.
class ContingenciaCaea
{
public:
    using Progreso = std::function<void(const QString &paso)>;
    using Reloj = std::function<QDateTime()>;

    // `reloj` empty: the machine's clock.
    ContingenciaCaea(TmFacturacion &datos, AjustesElectronicos ajustes, Reloj reloj = {});
    ~ContingenciaCaea();

    // The fortnight of a day: {periodo yyyymm, orden 1 or 2}.
    static QPair<int, int> Quincena(const QDate &dia);
    static QDate InicioQuincena(int periodo, int orden);
    // Days before a fortnight in which ARCA gives its code.
    static constexpr int DiasAntes = 5;

    // Whether the installation works under advance codes: the database has the
    // contingency's tables and at least one CAEA point of sale. Throws DbError.
    bool Disponible();
    // Never throws: what could not be done, for the administrator.
    QStringList AsegurarCodigos(const Progreso &progreso = {});
    // The code of today's fortnight, when kept. Throws DbError.
    std::optional<CaeaVigente> Vigente();

    // Throws ErrorFiscal (Datos, Configuracion) when the voucher cannot go under a code
    // (no code for its fortnight, no CAEA point of sale); otherwise as
    // GrabadorComprobante::grabar.
    ResultadoGrabacion grabar(const ComprobanteEnEdicion &datos, const ComprobanteElectronico &electronico,
                              const std::optional<GrabacionDudosa> &pendiente = std::nullopt);
    // Never throws: Autorizado (printable, `caea` set) or Pendiente with why not.
    ResultadoElectronico trasladar(qint64 idComprobante);
    // What the window shows of a voucher issued under a code. Never throws.
    ResultadoElectronico Emitido(qint64 idComprobante);
    // Its print, as ConfirmaElectronica::Impresion takes it: the request with its
    // number, the code as `cae` and its last day as expiry, `caea` set; empty when the
    // voucher was not issued under a code. Throws DbError.
    std::optional<FilaFiscal> ParaImprimir(qint64 idComprobante);

    // Never throws.
    ResumenInformeCaea informarPendientes(const Progreso &progreso = {});
    // Throws DbError.
    QList<PendienteCaea> pendientes();

private:
    enum class Paso
    {
        Sigue,
        // The series cannot go on (a voucher refused, past its deadline, or in doubt).
        Detener,
        // ARCA cannot be reached: nothing more this round.
        SinServicio,
    };
    struct Ronda;

    Connection &Bloqueo();
    QDateTime Ahora() const;
    int PuntoDeVenta(int preferido);
    std::unique_ptr<ClienteWsfe> Cliente();
    Paso Enviar(Ronda &ronda, const FilaCaea &f, int reenvios);
    Paso Resolver(Ronda &ronda, const FilaCaea &f, int reenvios, const std::optional<ErrorFiscal> &rechazo);
    Paso Rechazar(Ronda &ronda, const FilaCaea &f, EstadoCaea estado, const QString &codigo,
                  const QString &mensaje, const std::optional<QByteArray> &respuesta = std::nullopt);
    void InformarSinMovimiento(Ronda &ronda);

    TmFacturacion &FDatos;
    AjustesElectronicos FAjustes;
    Reloj FReloj;
    RegistroCaea FRegistro;
    std::unique_ptr<Connection> FBloqueo;
};
