#pragma once

#include <QDateTime>
#include <QString>

// What the authorizer service's heartbeat says, as a station reads it.
struct SaludAutorizador
{
    enum class Estado
    {
        // The database has no heartbeat table yet (made before the service existed).
        SinTabla,
        // The service never ran against this database.
        NuncaIniciado,
        // Beating: it runs.
        Funcionando,
        // No beat for longer than a request may take: killed, hung, or its machine down.
        SinLatido,
        // It ended cleanly (stopped by the administrator or the machine's shutdown).
        Detenido,
    };
    Estado estado = Estado::NuncaIniciado;
    QString maquina;
    qint64 pid = 0;
    QDateTime inicio;
    QDateTime detenido;
    // Seconds since its last beat, on the server's clock (stations' clocks may differ).
    qint64 segundosSinLatido = 0;
    QString actividad;
    // Its last error since it started, and when; empty when none.
    QString ultimoError;
    QDateTime errorEn;
    // The whole of it in one line of Spanish for the operator.
    QString texto;
};
