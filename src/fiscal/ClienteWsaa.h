#pragma once

#include "ServiciosArca.h"
#include "TicketAcceso.h"

#include <QDateTime>

// The login: a ticket request signed with the installation's certificate and key,
// posted to the login service. One ticket serves a service and environment for
// the whole installation until it expires; keeping it is the caller's.
class ClienteWsaa
{
public:
    explicit ClienteWsaa(ConfiguracionArca configuracion);

    // Throws ErrorFiscal (every failure of the login; a second login while a ticket
    // is valid is YaAutenticado).
    TicketAcceso Ingresar(const QString &servicio = QStringLiteral("wsfe"),
                          const QDateTime &ahora = QDateTime::currentDateTime());

private:
    ConfiguracionArca FConfiguracion;
};
