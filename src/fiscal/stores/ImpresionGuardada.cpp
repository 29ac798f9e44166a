#include "ImpresionGuardada.h"

#include "AlicuotaIva.h"
#include "ArmarReimpresion.h"
#include "Comprobante.h"
#include "ConfirmaElectronica.h"
#include "Dataset.h"
#include "DatosCliente.h"
#include "DatosFactura.h"
#include "DatosVendedor.h"
#include "LineaFactura.h"
#include "RegistroFiscal.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

namespace {

const QString Clave = QStringLiteral("IDCUENTASMOVIMIENTOS");

} // namespace

ImpresionGuardada::ImpresionGuardada(TmFacturacion &datos, const AjustesElectronicos &ajustes)
    : FDatos(datos), FAjustes(ajustes)
{}

EmisorComprobante ImpresionGuardada::Emisor()
{
    Dataset empresa(FDatos.Base,
                    {QStringLiteral("select RAZONSOCIAL, CALLE, NRO, LOCALIDAD from EMPRESA where ID = 1")});
    empresa.open();
    EmisorComprobante e;
    if (!empresa.eof()) {
        const auto campo = [&empresa](int i) { return empresa.value(i).toString().trimmed(); };
        e.razonSocial = campo(0);
        e.domicilio = QStringList{campo(1), campo(2), campo(3)}.join(QLatin1Char(' '));
    }
    e.condicionIva = QStringLiteral("IVA Responsable Inscripto");
    e.cuit = QString::number(FAjustes.arca.cuit);
    e.inicioActividades = FAjustes.inicioActividades;
    e.ingresosBrutos = FAjustes.ingresosBrutos;
    return e;
}

DatosImpresion ImpresionGuardada::Comprobante(const FilaFiscal &f)
{
    Dataset factura(FDatos.Base, {QStringLiteral("select * from CUENTASMOVIMIENTOS, CUENTAS where "
                                                 "CUENTASMOVIMIENTOS.IDCTA = CUENTAS.IDCTA"),
                                  QStringLiteral(" and CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS = :ID")});
    factura.setParam(QStringLiteral("ID"), f.idComprobante);
    factura.open();
    const std::optional<DatosFactura> guardada = DatosFactura::DeFila(factura);
    if (!guardada)
        return {};
    Dataset &lineas = FDatos.qMovFac;
    lineas.close();
    lineas.setParam(Clave, f.idComprobante);
    lineas.open();
    const std::optional<DatosVendedor> vendedor =
        DatosVendedor::Leer(FDatos, guardada->movimiento.idVendedor);
    std::vector<LineaFactura> leidas = LineaFactura::DeFilas(lineas);
    // A note that annulled an invoice took its goods back (stored as coming in): it
    // prints them as the quantities returned, as the invoice printed them sold.
    if (TipoComprobanteFiscal::TipoDeCodigo(f.cbteTipo) == Comprobante::NotaCredito && AnulaFactura(f))
        for (LineaFactura &linea : leidas)
            linea.cantidad = -linea.cantidad;
    DatosImpresion d =
        ArmarReimpresion(*guardada, leidas, TipoComprobanteFiscal::LetraDeCodigo(f.cbteTipo),
                         DatosCliente::LeerDireccion(FDatos, guardada->domicilio).value_or(QString()),
                         vendedor ? vendedor->numero : QString());
    d.formaPago = f.formaPago;
    d.tarjeta = f.tarjeta;
    d.cupon = f.cupon;
    // Stored as "first|second", as the window's two lines.
    const QStringList observaciones = guardada->movimiento.observaciones.toString().split(QLatin1Char('|'));
    d.observacion1 = observaciones.value(0);
    d.observacion2 = observaciones.mid(1).join(QLatin1Char('|'));
    // The rate ARCA was told, which is the one its IVA was computed at.
    if (!f.solicitud.iva.isEmpty())
        d.tasaIVA1 = AlicuotaIva::Tasa(f.solicitud.iva.constFirst().id).value_or(0);
    return d;
}

bool ImpresionGuardada::AnulaFactura(const FilaFiscal &f)
{
    if (!RegistroFiscal::TieneTabla(FDatos, QStringLiteral("ANULACIONES_ELECTRONICAS")))
        return false;
    Dataset anulacion(FDatos.Base,
                      {QStringLiteral("select count(*) from ANULACIONES_ELECTRONICAS where IDNOTA = :ID")});
    anulacion.setParam(QStringLiteral("ID"), f.idComprobante);
    anulacion.open();
    return anulacion.value(0).toInt() > 0;
}

std::optional<DatosImpresionElectronica>
ImpresionGuardada::Leer(qint64 id, const std::optional<DatosImpresion> &pantalla)
{
    const std::optional<FilaFiscal> fila = RegistroFiscal(FDatos).Leer(id);
    if (!fila || fila->estado != EstadoFiscal::Autorizado || fila->cae.isEmpty())
        return std::nullopt;
    return ConfirmaElectronica::Impresion(pantalla ? *pantalla : Comprobante(*fila), *fila, FAjustes,
                                          Emisor());
}
