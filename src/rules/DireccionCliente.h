#pragma once

#include <QString>

// Address of a new customer, as the address dialog holds it.
struct DireccionCliente
{
    QString tipo;
    QString calle;
    QString nro;
    QString pisoDpto;
    QString cp;
    QString localidad;
    QString provincia;
    QString pais;
};
