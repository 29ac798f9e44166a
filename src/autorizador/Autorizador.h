#pragma once

#include "AjustesElectronicos.h"
#include "AutorizacionElectronica.h"
#include "LatidoAutorizador.h"
#include "MantenimientoCaea.h"

#include <chrono>
#include <functional>
#include <QElapsedTimer>
#include <QStringList>

class TmFacturacion;

// The authorizer service of an installation on a server: the only one that sends
// vouchers to ARCA, through the same AutorizacionElectronica the stations use
// in-process. When it starts it settles every voucher whose request's fate is
// unknown (a run killed mid-request, an answer lost), then authorizes the ready
// vouchers of each series in order, one request at a time per series, round after
// round, until it is told to stop. Each fiscal state is committed before and after
// every request, so killing it at any point loses nothing: the next start asks ARCA
// about what was in doubt. Its heartbeat says what it does and its last error.
class Autorizador
{
public:
    Autorizador(TmFacturacion &datos, AjustesElectronicos ajustes);

    // How long an idle round waits before looking for new vouchers, and the longest
    // pause after a round that failed (ARCA down, the server gone), doubled from a second.
    static constexpr std::chrono::milliseconds Intervalo{500};
    static constexpr std::chrono::milliseconds PausaMaxima{15000};

    // Works until `detener` says so, asked between vouchers and during pauses; a
    // request under way ends first (each is bounded). Throws DbError when its
    // heartbeat cannot be started; nothing after that.
    void Ejecutar(const std::function<bool()> &detener);

private:
    // Whether any voucher waits to be sent or asked about: one look down an index,
    // twice a second while idle, instead of a round over the whole table. Throws DbError.
    bool HayEnEspera();
    // What a round left: the pause before the next one.
    std::chrono::milliseconds Anotar(const QList<ResultadoElectronico> &resultados,
                                     std::chrono::milliseconds pausa);
    void Fallo(const QString &texto);
    void Esperar(std::chrono::milliseconds pausa, const std::function<bool()> &detener);
    // The advance code's upkeep, every few minutes between rounds: the stations of an
    // installation with this service hold no key to do it themselves.
    void MantenerCaea(const MantenimientoCaea::Progreso &progreso);

    TmFacturacion &FDatos;
    AutorizacionElectronica FAutorizacion;
    LatidoAutorizador FLatido;
    QString FUltimoError;
    MantenimientoCaea FMantenimiento;
    QElapsedTimer FDesdeMantenimiento;
    QStringList FAvisosCaea;
};
