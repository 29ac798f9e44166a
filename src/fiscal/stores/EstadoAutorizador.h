#pragma once

#include "SaludAutorizador.h"

class TmFacturacion;

// Reads the authorizer service's heartbeat (ELECTRONICA_AUTORIZADOR) and says its
// health in Spanish: running and what it does, silent for how long, stopped, and
// its last error.
class EstadoAutorizador
{
public:
    explicit EstadoAutorizador(TmFacturacion &datos);

    // The service beats every few seconds, and between the steps of a request, each
    // bounded by the settings' time-out (at most a minute): past this silence it is
    // not running.
    static constexpr qint64 SilencioSegundos = 90;

    // Throws DbError.
    SaludAutorizador Leer();
    static QString Texto(const SaludAutorizador &salud);

private:
    TmFacturacion &FDatos;
};
