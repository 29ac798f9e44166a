#pragma once

// The voucher of the authorization figure: what the voucher window would hand the
// electronic store (see Medicion.h), dated today as ARCA wants it.
#include "ComprobanteDeMedicion.h"
#include "ComprobanteElectronico.h"
#include "Medicion.h"

struct ComprobanteElectronicoDeMedicion
{
    ComprobanteEnEdicion datos;
    ComprobanteElectronico electronico;
};

inline ComprobanteElectronicoDeMedicion ComprobanteParaAutorizar()
{
    ComprobanteElectronicoDeMedicion c{ComprobanteDeMedicion(1, 1), {}};
    ComprobanteEnEdicion &d = c.datos;
    d.categoriaIVA = 3;
    d.cuit.clear();
    d.letra = Comprobante::LetraB;
    d.fecha = QDate::currentDate();
    ComprobanteElectronico &e = c.electronico;
    e.tipoComprobante = 1;
    e.letra = Comprobante::LetraB;
    e.puntoVenta = medicion::PuntoVentaElectronico;
    e.fecha = d.fecha;
    e.categoriaIVA = d.categoriaIVA;
    e.netoCentavos = medicion::NetoElectronico;
    e.ivaCentavos = medicion::IvaElectronico;
    e.totalCentavos = e.netoCentavos + e.ivaCentavos;
    return c;
}
