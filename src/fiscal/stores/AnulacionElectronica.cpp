#include "AnulacionElectronica.h"

#include "AlicuotaIva.h"
#include "AnulacionFacturas.h"
#include "Dataset.h"
#include "DatosCliente.h"
#include "DatosFactura.h"
#include "DatosVendedor.h"
#include "ErrorFiscal.h"
#include "ErrorGrabacion.h"
#include "LineaFactura.h"
#include "NumeroElectronico.h"
#include "RegistroFiscal.h"
#include "SolicitudElectronica.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

namespace {

using Estado = ResultadoElectronico::Estado;

const QString PasoAnulacion = QStringLiteral("Anulacion de la factura electronica");

QString Nombre(const FilaFiscal &f)
{
    return NumeroElectronico::ConTipo(f.cbteTipo, f.ptoVta, f.numero);
}

QString Nombre(const ResultadoElectronico &r)
{
    return NumeroElectronico::ConTipo(r.cbteTipo, r.ptoVta, r.numero);
}

} // namespace

AnulacionElectronica::AnulacionElectronica(TmFacturacion &datos, AutorizacionElectronica &autorizacion)
    : FDatos(datos), FAutorizacion(autorizacion)
{}

QString AnulacionElectronica::FaltaTabla(TmFacturacion &datos)
{
    if (RegistroFiscal::TieneTabla(datos, QStringLiteral("ANULACIONES_ELECTRONICAS")))
        return {};
    return QStringLiteral("La base de datos no tiene la tabla ANULACIONES_ELECTRONICAS: las facturas "
                          "electronicas no pueden anularse hasta que el administrador ejecute "
                          "scripts/migrar-electronica.sh con los programas cerrados.");
}

QString AnulacionElectronica::Impedimento(qint64 idFactura)
{
    if (const QString falta = FaltaTabla(FDatos); !falta.isEmpty())
        return falta;
    const std::optional<FilaFiscal> f = FAutorizacion.fila(idFactura);
    if (!f)
        return QStringLiteral("El comprobante elegido no es una factura electronica.");
    if (TipoComprobanteFiscal::TipoDeCodigo(f->cbteTipo) != 1)
        return QStringLiteral("La %1 no es una factura: solo las facturas se anulan.").arg(Nombre(*f));
    switch (f->estado) {
    case EstadoFiscal::Autorizado:
        return {};
    case EstadoFiscal::Rechazado:
        return QStringLiteral("ARCA rechazo la %1: nunca tuvo validez fiscal y no hay nada que anular.")
            .arg(Nombre(*f));
    case EstadoFiscal::Bloqueado:
        return QStringLiteral("La %1 esta bloqueada y no tiene CAE: resuelvala primero con el administrador; "
                              "solo una factura autorizada se anula con una nota de credito.\n%2")
            .arg(Nombre(*f), f->mensaje);
    case EstadoFiscal::Listo:
    case EstadoFiscal::Enviando:
    case EstadoFiscal::Incierto:
        break;
    }
    return QStringLiteral("La %1 todavia no esta autorizada por ARCA (pendiente): resuelvala primero con F9 "
                          "en Cliente de Vantero; solo una factura autorizada se anula con una nota de "
                          "credito.")
        .arg(Nombre(*f));
}

QString AnulacionElectronica::NombreFactura(qint64 idFactura)
{
    const std::optional<FilaFiscal> f = FAutorizacion.fila(idFactura);
    return f ? Nombre(*f) : QString();
}

QString AnulacionElectronica::NotaPropuesta(qint64 idFactura)
{
    const std::optional<FilaFiscal> f = FAutorizacion.fila(idFactura);
    if (!f)
        return {};
    const int nota = *TipoComprobanteFiscal::Codigo(Comprobante::NotaCredito,
                                                    TipoComprobanteFiscal::LetraDeCodigo(f->cbteTipo));
    return NumeroElectronico::ConTipo(nota, f->ptoVta, FAutorizacion.NumeroPropuesto(f->ptoVta, nota));
}

qint64 AnulacionElectronica::NumeroReemision(int letra, int ptoVta)
{
    return FAutorizacion.NumeroPropuesto(ptoVta, *TipoComprobanteFiscal::Codigo(Comprobante::Factura, letra));
}

AnulacionElectronica::Leida AnulacionElectronica::Leer(qint64 idFactura)
{
    Leida leida;
    const std::optional<FilaFiscal> fiscal = FAutorizacion.fila(idFactura);
    Dataset fila(FDatos.Base, {QStringLiteral("select * from CUENTASMOVIMIENTOS, CUENTAS where "
                                              "CUENTASMOVIMIENTOS.IDCTA = CUENTAS.IDCTA"),
                               QStringLiteral(" and CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS = :ID")});
    fila.setParam(QStringLiteral("ID"), idFactura);
    fila.open();
    const std::optional<DatosFactura> factura = DatosFactura::DeFila(fila);
    if (!fiscal || !factura)
        throw ErrorGrabacion(PasoGrabacion::Vigente);
    leida.fiscal = *fiscal;
    Dataset &lineas = FDatos.qMovFac;
    lineas.close();
    lineas.setParam(QStringLiteral("IDCUENTASMOVIMIENTOS"), idFactura);
    lineas.open();
    const std::vector<LineaFactura> guardadas = LineaFactura::DeFilas(lineas);

    const MovimientoCuenta &m = factura->movimiento;
    ComprobanteEnEdicion &d = leida.datos;
    d.idCuenta = m.idCuenta;
    d.razonSocial = factura->razonSocial;
    d.domicilio = DatosCliente::LeerDireccion(FDatos, factura->domicilio).value_or(QString());
    d.cuit = factura->cuit;
    d.categoriaIVA = factura->categoriaIVA;
    d.idVendedor = m.idVendedor;
    if (const std::optional<DatosVendedor> vendedor = DatosVendedor::Leer(FDatos, m.idVendedor))
        d.numeroVendedor = vendedor->numero;
    d.tipoComprobante = Comprobante::Factura;
    d.letra = TipoComprobanteFiscal::LetraDeCodigo(fiscal->cbteTipo);
    d.sucursal = fiscal->ptoVta;
    // ARCA takes a voucher dated today; the invoice's own date is in what the note cites.
    d.fecha = QDate::currentDate();
    d.fechaMostrada = d.fecha.toString(QStringLiteral("dd/MM/yyyy"));
    d.formaPago = fiscal->formaPago;
    d.tarjeta = fiscal->tarjeta;
    d.cupon = fiscal->cupon;
    for (const LineaFactura &l : guardadas) {
        // As stored: negative for goods sold.
        const qint64 vendida = -l.cantidad;
        LineaEnEdicion linea;
        linea.cantidadTecleada = QString::number(vendida);
        linea.cantidad = static_cast<int>(vendida);
        linea.codigo = l.codigo;
        linea.descripcion = l.detalle;
        linea.importe = l.costo;
        if (vendida != 0)
            linea.precioConDescuento = l.costo / static_cast<double>(vendida);
        linea.idArticulo = l.idArticulo;
        d.lineas.push_back(linea);
    }
    Importes::Totales &t = d.totales;
    t.subTotal = m.importe;
    t.descuento = m.bonificacion;
    t.recargo = m.recargo;
    t.subTotal1 = m.importe - m.bonificacion + m.recargo;
    t.ivaInscripto = m.iva1;
    t.ivaNoInscripto = m.iva2;
    t.total = m.total;
    // Stored as "first|second", as the window's two lines.
    const QStringList observaciones = m.observaciones.toString().split(QLatin1Char('|'));
    d.observacion1 = observaciones.value(0);
    d.observacion2 = observaciones.mid(1).join(QLatin1Char('|'));
    if (!fiscal->solicitud.iva.isEmpty())
        d.tasaIVA1 = AlicuotaIva::Tasa(fiscal->solicitud.iva.constFirst().id).value_or(0);
    return leida;
}

// The figures ARCA authorized for the invoice: the note undoes exactly those, and the
// reissue, with the same lines, asks for them again.
ComprobanteElectronico AnulacionElectronica::Electronico(const ComprobanteEnEdicion &d,
                                                         const FilaFiscal &factura, int ptoVta)
{
    ComprobanteElectronico e;
    e.tipoComprobante = d.tipoComprobante;
    e.letra = d.letra;
    e.puntoVenta = ptoVta;
    e.fecha = d.fecha;
    e.categoriaIVA = d.categoriaIVA;
    // The receiver as ARCA took it for the invoice, whatever the account says today.
    const SolicitudComprobante &s = factura.solicitud;
    e.documento = s.docTipo == 99 ? QString() : QString::number(s.docNro);
    e.netoCentavos = s.impTotal - s.impIVA;
    e.ivaCentavos = s.impIVA;
    e.totalCentavos = s.impTotal;
    e.formaPago = d.formaPago;
    e.tarjeta = d.tarjeta;
    e.cupon = d.cupon;
    return e;
}

ResultadoAnulacionElectronica AnulacionElectronica::Anular(const PedidoAnulacion &pedido,
                                                           const AutorizacionElectronica::Progreso &progreso,
                                                           const std::optional<GrabacionDudosa> &pendiente)
{
    ResultadoAnulacionElectronica r;
    // A save in doubt may have marked it annulled: only the save given back tells.
    if (!pendiente)
        if (const QString impedimento = Impedimento(pedido.idComprobante); !impedimento.isEmpty())
            throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoAnulacion, impedimento);
    const Leida factura = Leer(pedido.idComprobante);
    const FilaFiscal &fiscal = factura.fiscal;
    const QString nombreFactura = Nombre(fiscal);

    ComprobanteEnEdicion nota = factura.datos;
    nota.tipoComprobante = Comprobante::NotaCredito;
    // The goods come back: the note's movements are the invoice's with the sign turned.
    for (LineaEnEdicion &linea : nota.lineas)
        linea.cantidad = -*linea.cantidad;
    ComprobanteElectronico notaElectronica = Electronico(nota, fiscal, fiscal.ptoVta);
    notaElectronica.citado = ComprobanteAsociado{fiscal.cbteTipo, fiscal.ptoVta, fiscal.numero,
                                                 FAutorizacion.Ajustes().arca.cuit, fiscal.solicitud.cbteFch};
    r.impresionNota = nota.Impresion();

    const bool reemite = pedido.operacion == PedidoAnulacion::AnulacionYReemision;
    ComprobanteEnEdicion nueva = factura.datos;
    nueva.letra = pedido.letra;
    nueva.sucursal = pedido.sucursal;
    const ComprobanteElectronico nuevaElectronica =
        Electronico(nueva, fiscal, static_cast<int>(pedido.sucursal));
    if (reemite) {
        // What would keep the reissue from going is told before the note is issued.
        const AjustesElectronicos &ajustes = FAutorizacion.Ajustes();
        if (!ajustes.puntosVenta.contains(static_cast<int>(pedido.sucursal)))
            throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoAnulacion,
                              QStringLiteral("el punto de venta %1 no es electronico en esta instalacion")
                                  .arg(pedido.sucursal));
        const SolicitudElectronica::Armado armado = SolicitudElectronica::Armar(
            nuevaElectronica, {ajustes.alicuotaIvaId, ajustes.umbralIdentificacionCentavos});
        if (!armado.rechazo.isEmpty())
            throw ErrorFiscal(ErrorFiscal::Tipo::Datos, PasoAnulacion,
                              QStringLiteral("la factura nueva no puede emitirse: ") + armado.rechazo);
        r.impresionReemision = nueva.Impresion();
    }

    const ResultadoGrabacion grabada =
        FAutorizacion.grabar(nota, notaElectronica, pendiente, [this, &pedido](qint64 idNota) {
            AnulacionFacturas(FDatos).AnularConservandoLineas(pedido.idComprobante);
            Dataset anulacion(FDatos.Base, {QStringLiteral("insert into ANULACIONES_ELECTRONICAS (IDNOTA, "
                                                           "IDFACTURA) values (:NOTA, :FACTURA)")});
            anulacion.setParam(QStringLiteral("NOTA"), idNota);
            anulacion.setParam(QStringLiteral("FACTURA"), pedido.idComprobante);
            anulacion.execute();
        });
    if (grabada.dudosa) {
        r.dudosa = grabada.dudosa;
        r.mensaje = grabada.mensaje;
        return r;
    }
    r.anulada = true;
    const ResultadoElectronico hecha = FAutorizacion.autorizar(grabada.idComprobante, progreso);
    if (hecha.estado == Estado::Rechazado) {
        // Nothing stays of the note: its rejection put the invoice in force again.
        r.anulada = false;
        r.mensaje = QStringLiteral("La %1 no se anulo y sigue vigente: %2").arg(nombreFactura, hecha.mensaje);
        return r;
    }
    r.nota = hecha;
    QStringList mensaje{QStringLiteral("La %1 quedo anulada con la %2.").arg(nombreFactura, Nombre(hecha)),
                        hecha.mensaje};
    if (reemite) {
        const QString noEmitida = QStringLiteral("La factura nueva no se emitio: la %1 sigue anulada con la "
                                                 "%2; emita la factura desde Vantero.\n%3");
        try {
            const ResultadoGrabacion otra = FAutorizacion.grabar(nueva, nuevaElectronica);
            if (otra.dudosa) {
                mensaje << otra.mensaje;
            } else {
                const ResultadoElectronico emitida = FAutorizacion.autorizar(otra.idComprobante, progreso);
                if (emitida.estado == Estado::Rechazado) {
                    mensaje << noEmitida.arg(nombreFactura, Nombre(hecha), emitida.mensaje);
                } else {
                    r.reemision = emitida;
                    mensaje << QStringLiteral("La factura se reemitio como %1.").arg(Nombre(emitida))
                            << emitida.mensaje;
                }
            }
        } catch (const ErrorFiscal &error) {
            mensaje << noEmitida.arg(nombreFactura, Nombre(hecha), error.mensaje());
        } catch (const ErrorGrabacion &error) {
            mensaje << noEmitida.arg(nombreFactura, Nombre(hecha), error.texto());
        } catch (const DbError &error) {
            mensaje << noEmitida.arg(nombreFactura, Nombre(hecha), error.message());
        }
    }
    r.mensaje = mensaje.join(QStringLiteral("\n\n"));
    return r;
}
