#pragma once

#include "AjustesElectronicos.h"
#include "ComprobanteElectronico.h"
#include "ComprobanteEnEdicion.h"
#include "DatosImpresionElectronica.h"
#include "FilaFiscal.h"
#include "ResultadoElectronico.h"

// What the voucher window's Confirma needs of the electronic regime besides storing
// and authorizing: the voucher's figures as ARCA takes them, from what the window
// shows, and the plain-paper print of an authorized one.
class ConfirmaElectronica
{
public:
    // The point of sale the window's vouchers go under: the branch typed when it is
    // one of the installation's electronic points of sale, else the first of them.
    static int PuntoDeVenta(const AjustesElectronicos &ajustes, int sucursal);
    // The voucher's figures in cents as the window shows them. A voucher whose IVA the
    // window does not show (letter B, prices with IVA) carries the IVA its total
    // contains at the company's rate, as ARCA asks every voucher to discriminate it.
    static ComprobanteElectronico Comprobante(const ComprobanteEnEdicion &datos, int ptoVta,
                                              int alicuotaIvaId);
    // The print of an authorized voucher: its print record (the window's, or the one
    // read back from the database), and from its fiscal state the request as ARCA
    // authorized it (type, number, receiver's document, total, IVA), its CAE and the
    // QR of ARCA's address.
    static DatosImpresionElectronica Impresion(const DatosImpresion &impresion, const FilaFiscal &autorizado,
                                               const AjustesElectronicos &ajustes,
                                               const EmisorComprobante &emisor);
};
