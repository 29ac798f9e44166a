/*
 * Turns the voucher being edited into the figures ARCA takes, and an authorized fiscal row into
 * the data its print needs. The two conversions are separate: the first works from the window's
 * totals before authorizing, the second from the request stored in the row. Amounts are integer
 * cents throughout, and become text only for the print. Nothing is stored here, and no state is
 * kept between calls.
 */
#include "ConfirmaElectronica.h"

#include "CodigoQrFiscal.h"
#include "ImporteFiscal.h"
#include "Importes.h"
#include "TipoComprobanteFiscal.h"

namespace {

// Thousandths of a percent of ARCA's rate ids, so that 10.5 % and 2.5 % stay exact.
qint64 MilesimosDeTasa(int alicuotaIvaId)
{
    // The rate multiplies by 1000, so 21 % is 21000. An id not listed counts as 21 %.
    switch (alicuotaIvaId) {
    case 4:
        return 10500;
    case 6:
        return 27000;
    case 8:
        return 5000;
    case 9:
        return 2500;
    case 3:
        return 0;
    default:
        return 21000;
    }
}

} // namespace

int ConfirmaElectronica::PuntoDeVenta(const AjustesElectronicos &ajustes, int sucursal)
{
    // With no points of sale configured the branch itself is used, which also keeps constFirst()
    // off an empty list.
    if (ajustes.puntosVenta.contains(sucursal) || ajustes.puntosVenta.isEmpty())
        return sucursal;
    return ajustes.puntosVenta.constFirst();
}

ComprobanteElectronico ConfirmaElectronica::Comprobante(const ComprobanteEnEdicion &datos, int ptoVta,
                                                        int alicuotaIvaId)
{
    ComprobanteElectronico c;
    c.tipoComprobante = datos.tipoComprobante;
    c.letra = datos.letra;
    c.puntoVenta = ptoVta;
    c.fecha = datos.fecha;
    c.categoriaIVA = datos.categoriaIVA;
    c.documento = datos.cuit;
    c.totalCentavos = ImporteFiscal::Centavos(datos.totales.total);
    c.ivaCentavos = ImporteFiscal::Centavos(datos.totales.ivaInscripto) +
                    ImporteFiscal::Centavos(datos.totales.ivaNoInscripto);
    // Zero means that the window showed no IVA, so it is taken out of the total. At 21 %, a total
    // of 12100 gives (1210000000 + 60500) / 121000 = 10000 net, leaving 2100 of IVA.
    if (c.ivaCentavos == 0) {
        // round(total / (1 + rate)), in integers.
        const qint64 tasa = MilesimosDeTasa(alicuotaIvaId);
        const qint64 divisor = 100000 + tasa;
        c.ivaCentavos = c.totalCentavos - (c.totalCentavos * 100000 + divisor / 2) / divisor;
    }
    // Obtained by subtraction, so net plus IVA gives the total to the cent whatever the rounding
    // did.
    c.netoCentavos = c.totalCentavos - c.ivaCentavos;
    return c;
}

DatosImpresionElectronica ConfirmaElectronica::Impresion(const DatosImpresion &impresion, const FilaFiscal &f,
                                                         const AjustesElectronicos &ajustes,
                                                         const EmisorComprobante &emisor)
{
    const SolicitudComprobante &s = f.solicitud;
    DatosImpresionElectronica d;
    d.comprobante = impresion;
    // The letter follows the authorized type code, replacing the one in the print record; the
    // blocks below depend on it.
    d.comprobante.letra = TipoComprobanteFiscal::LetraDeCodigo(f.cbteTipo);
    d.emisor = emisor;
    d.codigoComprobante = f.cbteTipo;
    d.puntoVenta = f.ptoVta;
    d.numero = f.numero;
    d.tipoDocumento = s.docTipo;
    d.numeroDocumento = s.docNro;
    d.cae = f.cae;
    d.vencimientoCae = f.caeVencimiento;
    DatosQr qr;
    qr.fecha = QDate::fromString(s.cbteFch, QStringLiteral("yyyyMMdd"));
    qr.cuit = ajustes.arca.cuit;
    qr.ptoVta = f.ptoVta;
    qr.tipoCmp = f.cbteTipo;
    qr.nroCmp = f.numero;
    // Already in cents, as stored in the request.
    qr.importeCentavos = s.impTotal;
    qr.tipoDocRec = s.docTipo;
    qr.nroDocRec = s.docNro;
    qr.codAut = f.cae.toLongLong();
    qr.tipoCodAut = f.caea ? QStringLiteral("A") : QStringLiteral("E");
    d.caea = f.caea;
    d.qr = CodigoQrFiscal::Url(qr);
    // An A voucher prints its net and IVA as ARCA authorized them: a Recibo's window
    // shows none, and ARCA takes the IVA its total contains.
    if (d.comprobante.letra == 1) {
        d.comprobante.subTotal1 = Importes::TextoPanel(static_cast<double>(s.impNeto) / 100);
        d.comprobante.iva1 = Importes::TextoPanel(static_cast<double>(s.impIVA) / 100);
    }
    if (d.comprobante.letra == 2) {
        d.ivaContenido = Importes::TextoPanel(static_cast<double>(s.impIVA) / 100);
        d.otrosImpuestosNacionalesIndirectos = Importes::TextoPanel(0);
    }
    return d;
}
