#pragma once

#include "ErrorFiscal.h"
#include "RespuestasCaea.h"

#include <optional>
#include <QByteArray>

// How reporting a voucher issued under an advance code (CAEA) ended.
struct ResultadoInformeCaea
{
    enum class Estado
    {
        // The service took it.
        Informado,
        // The service refused it, with its errors or observations.
        Rechazado,
        // It never reached the service: it is still to report.
        NoEnviado,
        // It may have been taken: only asking the service tells.
        Incierto,
    };
    Estado estado = Estado::NoEnviado;
    RespuestaInforme respuesta;
    QByteArray respuestaXml;
    // Every state but Informado has one.
    std::optional<ErrorFiscal> error;
};
