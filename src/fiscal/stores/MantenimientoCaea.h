#pragma once

#include "AjustesElectronicos.h"
#include "ContingenciaCaea.h"
#include "ResultadoMantenimiento.h"

#include <functional>
#include <memory>
#include <QDateTime>

class Connection;
class TmFacturacion;

// The advance code's upkeep, one round at a time, by one station of the installation
// at a time: the code of each fortnight asked for in the days before it, every
// voucher issued under a code reported as soon as ARCA answers (before its deadline),
// and the points of sale without movement reported once their fortnight ended. A
// round that finds another station at it does nothing. Vantero runs it from a timer,
// off the operator's way; any other program of the installation may run it too.
class MantenimientoCaea
{
public:
    using Progreso = ContingenciaCaea::Progreso;
    using Reloj = ContingenciaCaea::Reloj;

    // How often a station runs it.
    static constexpr int IntervaloMs = 2 * 60 * 1000;

    // `reloj` empty: the machine's clock.
    MantenimientoCaea(TmFacturacion &datos, AjustesElectronicos ajustes, Reloj reloj = {});
    ~MantenimientoCaea();

    // Never throws. Each call to ARCA is bounded by the settings' time-out.
    ResultadoMantenimiento Ejecutar(const Progreso &progreso = {});

private:
    // Holds the installation's upkeep row on an attachment of its own; false when
    // another station holds it.
    bool Tomar();

    TmFacturacion &FDatos;
    AjustesElectronicos FAjustes;
    ContingenciaCaea FCaea;
    std::unique_ptr<Connection> FBloqueo;
};
