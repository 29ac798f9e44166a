#pragma once

#include "ServiciosArca.h"
#include "TicketAcceso.h"

#include <optional>

class Connection;
class TmFacturacion;

// The login ticket of the whole installation, one per service and environment, kept
// in the database (ELECTRONICA_TICKETS) and used by every station until shortly
// before it expires. ARCA refuses a second login while a ticket is valid, so only
// one station logs in at a time: it holds the ticket's row locked (on its own
// attachment, `bloqueo`) from the look at the row to the new ticket's commit; the
// others wait for that row, within a bound, and then read the ticket it stored.
// A ticket read or stored is kept in memory for the program's life, per database,
// service and environment, and used from there until it is this close to expiring
// or ARCA refuses it: a voucher's authorization reads no row for it.
class TicketCompartido
{
public:
    TicketCompartido(TmFacturacion &datos, Connection &bloqueo, ConfiguracionArca configuracion);

    // A ticket with at least MargenSegundos left. Throws ErrorFiscal (the login's
    // failures; another station's login that did not end within the bound) and DbError.
    TicketAcceso Obtener(const QString &servicio = QStringLiteral("wsfe"));
    // ARCA refused `rechazado` (its code for a ticket it does not take): forgotten, and
    // the one stored instead when it is another, or a new login. Throws as Obtener.
    TicketAcceso Renovar(const TicketAcceso &rechazado, const QString &servicio = QStringLiteral("wsfe"));

    // A ticket this close to its expiry is renewed rather than used.
    static constexpr qint64 MargenSegundos = 600;

    // ARCA's code of a refused ticket (expired, or not the one it gave).
    static inline const QString CodigoRechazado = QStringLiteral("600");

private:
    // The ticket stored (or a new login's) in place of the one in memory. `rechazado`:
    // the token ARCA refused, never taken as valid; empty for none.
    TicketAcceso Releer(const QString &servicio, const QString &rechazado);
    TicketAcceso Buscar(const QString &servicio, const QString &rechazado);
    // The memory's key of a service's ticket in this database.
    QString Clave(const QString &servicio) const;
    // The stored ticket read through `conexion`, locked when asked; empty when the row is missing.
    std::optional<TicketAcceso> Leer(Connection &conexion, const QString &servicio, bool bloquear);
    void CrearFila(const QString &servicio);
    void Guardar(const QString &servicio, const TicketAcceso &ticket);

    TmFacturacion &FDatos;
    Connection &FBloqueo;
    ConfiguracionArca FConfiguracion;
};
