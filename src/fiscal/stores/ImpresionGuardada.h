#pragma once

#include "AjustesElectronicos.h"
#include "DatosImpresionElectronica.h"
#include "FilaFiscal.h"

#include <optional>

class TmFacturacion;

// The print of an authorized electronic voucher as it was stored: the voucher row
// with its customer, salesperson and lines, the form of payment kept with its fiscal
// state, and the request ARCA authorized with its CAE. A voucher authorized after
// its own Confirma (it was pending) prints from here, never from what the window
// shows by then. Every call throws DbError.
class ImpresionGuardada
{
public:
    ImpresionGuardada(TmFacturacion &datos, const AjustesElectronicos &ajustes);

    // The issuer as every electronic voucher prints it: the company's name and
    // address, and from the electronic settings its CUIT, start of activities and
    // gross income tax number.
    EmisorComprobante Emisor();
    // The print record of a stored voucher: what the window showed when it was confirmed.
    DatosImpresion Comprobante(const FilaFiscal &autorizado);
    // The whole print of an authorized voucher; empty when it is not one. With
    // `pantalla` (the voucher just confirmed, as the window showed it when it was
    // stored) its record is that one; without it, the stored voucher's.
    std::optional<DatosImpresionElectronica>
    Leer(qint64 idComprobante, const std::optional<DatosImpresion> &pantalla = std::nullopt);

private:
    // Whether the voucher is a credit note with which an invoice was annulled.
    bool AnulaFactura(const FilaFiscal &f);

    TmFacturacion &FDatos;
    const AjustesElectronicos &FAjustes;
};
