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

// The window's edge: the fields and cells read once into the voucher as numbers.
ComprobanteEnEdicion TfFacturacion::ComprobanteEnPantalla() const
{
    ComprobanteEnEdicion c = ComprobanteSinLineas();
    c.razonSocial = Cabecera()->RazonSocial()->text();
    c.domicilio = Cabecera()->Direccion()->text();
    c.cuit = Cabecera()->Cuit()->text();
    c.telefono = Cabecera()->Telefono()->text();
    c.descuentoCliente = eDescuento->value();
    c.direccion = fDireccion->Direccion();
    c.idVendedor = FIdVendedor;
    c.numeroVendedor = FNroVendedor;
    c.sucursal = Cabecera()->Sucursal()->valorEntero();
    c.numero = Cabecera()->NroFactura()->valorEntero();
    c.contadorVisto = FContadorVisto;
    c.fecha = eFecha->date();
    c.fechaMostrada = eFecha->text();
    c.formaPago = FFormaPago;
    c.tarjeta = eTarjeta->text();
    c.cupon = eCupon->text();
    c.observacion1 = Linea1->text();
    c.observacion2 = Linea2->text();
    c.lineas = LineasEnPantalla();
    c.CalcularTotales();
    return c;
}

ComprobanteEnEdicion TfFacturacion::ComprobanteSinLineas() const
{
    ComprobanteEnEdicion c;
    c.idCuenta = Cabecera()->IdCuenta();
    c.categoriaIVA = Cabecera()->CategoriaIVA();
    c.tipoComprobante = FTipoComprobante;
    c.letra = Cabecera()->Letra();
    c.descuentoGeneral = eDescG->value();
    c.recargoGeneral = eRecarG->value();
    c.recibo = eRecibo->value();
    c.tasaIVA1 = FTasaIVA1;
    c.tasaIVA2 = FTasaIVA2;
    return c;
}

std::vector<LineaEnEdicion> TfFacturacion::LineasEnPantalla() const
{
    std::vector<LineaEnEdicion> lineas;
    for (const Fila &fila : CeldasDeLineas())
        lineas.push_back(ComprobanteEnEdicion::LineaDeFila(fila));
    return lineas;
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
    std::optional<ComprobanteEnEdicion> comprobante;
    Atrapar([this, &comprobante] { comprobante = ComprobanteEnPantalla(); });
    if (!comprobante) {
        FlatButton1->setFocus();
        return false;
    }
    const QString faltan = FaltanDatos(*comprobante);
    if (!faltan.isEmpty()) {
        Mensaje(QStringLiteral("Debe cargar: ") + faltan);
        FlatButton1->setFocus();
        return false;
    }
    if (CodigoElectronico())
        return GrabarElectronico(*comprobante);
    ResultadoGrabacion resultado;
    try {
        resultado = GrabadorComprobante(*mFacturacion).grabar(*comprobante, FGrabacionDudosa);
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
            FImpresionDudosa = comprobante->Impresion();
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
                     resultado.yaGrabado && impresionDudosa ? *impresionDudosa : comprobante->Impresion());
    return true;
}

} // namespace Vantero
