/*
 * Runs one round of CAEA upkeep under a row lock that keeps two stations from working at once.
 * Ejecutar makes sure the lock's row exists, opens a second connection, has Tomar lock the row
 * there, and then lets ContingenciaCaea get the codes and send the reports. The lock sits on
 * FBloqueo because the work runs its own transactions on the main connection, and a commit there
 * must not release it. The result carries back what was done and any database failure as a notice.
 */
#include "MantenimientoCaea.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"
#include "RegistroFiscal.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

namespace {

// The upkeep's row among the login tickets': held by the station doing it.
const QString Servicio = QStringLiteral("mantenimiento_caea");
// Another station's round is not waited for: the next timer comes soon enough.
constexpr std::chrono::milliseconds EsperaBloqueo{1000};

} // namespace

MantenimientoCaea::MantenimientoCaea(TmFacturacion &datos, AjustesElectronicos ajustes, Reloj reloj)
    : FDatos(datos), FAjustes(std::move(ajustes)), FCaea(datos, FAjustes, std::move(reloj))
{}

MantenimientoCaea::~MantenimientoCaea() = default;

bool MantenimientoCaea::Tomar()
{
    // The same mapping as in Ejecutar: the row locked here has to be the one ensured there.
    const int ambiente = FAjustes.arca.ambiente == Ambiente::Produccion ? 2 : 1;
    Dataset fila(*FBloqueo,
                 {QStringLiteral("select SERVICIO from ELECTRONICA_TICKETS"),
                  QStringLiteral("where SERVICIO = :SERVICIO and AMBIENTE = :AMBIENTE with lock")});
    fila.setParam(QStringLiteral("SERVICIO"), Servicio);
    fila.setParam(QStringLiteral("AMBIENTE"), ambiente);
    try {
        fila.open();
    } catch (const DbError &error) {
        // A wait past EsperaBloqueo or a lock conflict means the row is taken; other errors go up
        // to Ejecutar's catch.
        if (error.isTimeout() || error.isConflict())
            return false;
        throw;
    }
    return true;
}

ResultadoMantenimiento MantenimientoCaea::Ejecutar(const Progreso &progreso)
{
    ResultadoMantenimiento r;
    try {
        if (!FCaea.Disponible())
            return r;
        RegistroFiscal::Asegurar(
            FDatos,
            {QStringLiteral("update or insert into ELECTRONICA_TICKETS (SERVICIO, AMBIENTE)"),
             QStringLiteral("values (:SERVICIO, :AMBIENTE) matching (SERVICIO, AMBIENTE)")},
            {{QStringLiteral("SERVICIO"), Servicio},
             {QStringLiteral("AMBIENTE"), FAjustes.arca.ambiente == Ambiente::Produccion ? 2 : 1}});
        if (!FBloqueo) {
            // Made on the first round that gets this far and kept for the later ones.
            FBloqueo = std::make_unique<Connection>();
            FDatos.AbrirOtraConexion(*FBloqueo);
            FBloqueo->setWaitLimit(EsperaBloqueo);
        }
        // Held for the whole round: another station's timer finds it taken and skips.
        TransactionGuard turno(*FBloqueo);
        if (!Tomar())
            return r;
        // Set once the row is held, so an error later in the round still counts as a round done.
        r.realizado = true;
        r.avisos = FCaea.AsegurarCodigos(progreso);
        r.informe = FCaea.informarPendientes(progreso);
        turno.commit();
    } catch (const DbError &error) {
        r.avisos.append(QStringLiteral("Mantenimiento del CAEA: la base de datos no respondio: ") +
                        error.message());
    }
    return r;
}
