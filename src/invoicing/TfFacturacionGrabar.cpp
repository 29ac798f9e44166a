// Storing the voucher shown in the window, and the voucher as an invoice is printed.
#include "TfFacturacion.h"

#include "ErrorGrabacion.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrabadorComprobante.h"
#include "GrillaLineas.h"
#include "GrillaTexto.h"
#include "NumeroEdit.h"
#include "ResultadoGrabacion.h"
#include "TfDireccion.h"
#include "TmFacturacion.h"

#include <QLineEdit>
#include <QPushButton>
#include <utility>

namespace Vantero {

using namespace GrillaLineas;

DatosComprobante TfFacturacion::DatosParaGrabar() const
{
    DatosComprobante datos;
    datos.idCuenta = Cabecera()->IdCuenta();
    datos.razonSocial = Cabecera()->RazonSocial()->text();
    datos.cuit = Cabecera()->Cuit()->text();
    datos.telefono = Cabecera()->Telefono()->text();
    datos.categoriaIVA = Cabecera()->CategoriaIVA();
    datos.descuentoCliente = eDescuento->value();
    datos.direccion = fDireccion->Direccion();
    datos.idVendedor = FIdVendedor;
    datos.tipoComprobante = FTipoComprobante;
    datos.letra = Cabecera()->Letra();
    datos.sucursal = Cabecera()->Sucursal()->valorEntero();
    datos.numero = Cabecera()->NroFactura()->valorEntero();
    datos.contadorVisto = FContadorVisto;
    datos.fecha = eFecha->date();
    datos.subTotal = PSubTotal->text();
    datos.descuento = PDescTot->text();
    datos.recargo = PRecargo->text();
    datos.iva1 = PIVAI->text();
    datos.iva2 = PIVANOI->text();
    datos.total = PTotal->text();
    datos.recibo = FTipoComprobante == Comprobante::Recibo ? eRecibo->value() : 0;
    datos.observacion1 = Linea1->text();
    datos.observacion2 = Linea2->text();
    for (int fila = 1; fila <= Filas; ++fila)
        datos.lineas.push_back({LineasFac->Cells(Cantidad, fila), LineasFac->Cells(Codigo, fila),
                                LineasFac->Cells(Detalle, fila), LineasFac->Cells(Importe, fila),
                                LineasFac->Cells(IdArticulo, fila)});
    return datos;
}

void TfFacturacion::EnfocarFalla(int fila)
{
    if (fila > 0) {
        LineasFac->setFocus();
        LineasFac->setRow(fila);
        LineasFac->setCol(Cantidad);
    } else {
        FlatButton1->setFocus();
    }
}

bool TfFacturacion::GrabarComprobante()
{
    const QString faltan = FaltanDatos();
    if (!faltan.isEmpty()) {
        Mensaje(QStringLiteral("Debe cargar: ") + faltan);
        FlatButton1->setFocus();
        return false;
    }
    if (CodigoElectronico())
        return GrabarElectronico();
    ResultadoGrabacion resultado;
    try {
        resultado = GrabadorComprobante(*mFacturacion).grabar(DatosParaGrabar(), FGrabacionDudosa);
    } catch (const ErrorGrabacion &error) {
        // Rolled back: the voucher stays on screen, the customer's account as before, with the
        // focus where it can be mended.
        Mensaje(error.texto());
        EnfocarFalla(error.fila());
        return false;
    }
    if (resultado.dudosa) {
        // Perhaps stored: the voucher stays as it is, and the next "Confirma" looks
        // before it stores anything.
        if (!FGrabacionDudosa)
            FImpresionDudosa = DatosParaImprimir();
        FGrabacionDudosa = resultado.dudosa;
        Mensaje(resultado.mensaje);
        FlatButton1->setFocus();
        return false;
    }
    FGrabacionDudosa.reset();
    const std::optional<DatosImpresion> impresionDudosa = std::exchange(FImpresionDudosa, std::nullopt);
    if (!resultado.grabado) {
        // Refused (another station issued meanwhile): the next free number, from the counter just read.
        Mensaje(resultado.mensaje);
        FContadorVisto = resultado.contador;
        Cabecera()->NroFactura()->setValue(static_cast<double>(resultado.numeroSiguiente));
        FlatButton1->setFocus();
        return false;
    }
    Cabecera()->setIdCuenta(resultado.idCuenta);
    if (resultado.yaGrabado)
        Mensaje(QStringLiteral("La conexion se perdio mientras se confirmaba, pero el comprobante se grabo "
                               "como %1.")
                    .arg(resultado.numeroConLetra));
    if (FTipoComprobante != Comprobante::Factura)
        return true;

    // A voucher stored before it was changed on screen prints as it was stored.
    OfrecerImpresion(resultado.numeroConLetra,
                     resultado.yaGrabado && impresionDudosa ? *impresionDudosa : DatosParaImprimir());
    return true;
}

DatosImpresion TfFacturacion::DatosParaImprimir() const
{
    DatosImpresion datos;
    datos.letra = Cabecera()->Letra();
    datos.tipoComprobante = FTipoComprobante;
    datos.fecha = eFecha->text();
    datos.razonSocial = Cabecera()->RazonSocial()->text();
    datos.numeroVendedor = FNroVendedor;
    datos.direccion = Cabecera()->Direccion()->text();
    datos.categoriaIVA = Cabecera()->CategoriaIVA();
    datos.cuit = Cabecera()->Cuit()->text();
    datos.formaPago = FFormaPago;
    datos.tarjeta = eTarjeta->text();
    datos.cupon = eCupon->text();
    using namespace GrillaLineas;
    for (int fila = 1; fila <= Filas; ++fila)
        datos.lineas[static_cast<std::size_t>(fila - 1)] = {
            LineasFac->Cells(Cantidad, fila), LineasFac->Cells(Codigo, fila), LineasFac->Cells(Detalle, fila),
            LineasFac->Cells(PrecioDescontado, fila), LineasFac->Cells(Importe, fila)};
    datos.observacion1 = Linea1->text();
    datos.observacion2 = Linea2->text();
    datos.descuento = PDescTot->text();
    datos.recargo = PRecargo->text();
    datos.tasaIVA1 = FTasaIVA1;
    datos.tasaIVA2 = FTasaIVA2;
    datos.subTotal = PSubTotal->text();
    datos.subTotal1 = PSubTotal1->text();
    datos.iva1 = PIVAI->text();
    datos.iva2 = PIVANOI->text();
    datos.total = PTotal->text();
    return datos;
}

} // namespace Vantero
