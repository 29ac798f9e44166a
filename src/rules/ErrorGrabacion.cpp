#include "ErrorGrabacion.h"

using namespace Qt::StringLiterals;

ErrorGrabacion::ErrorGrabacion(PasoGrabacion paso, const QString &detalle, int fila)
    : std::runtime_error(
          QString(detalle.isEmpty() ? mensajeDe(paso) : mensajeDe(paso) + u": "_s + detalle).toStdString()),
      FPaso(paso), FDetalle(detalle), FFila(fila)
{}

QString ErrorGrabacion::texto() const
{
    return FDetalle.isEmpty() ? mensaje() : mensaje() + u'\n' + FDetalle;
}

QString ErrorGrabacion::mensajeDe(PasoGrabacion paso)
{
    switch (paso) {
    case PasoGrabacion::Cuenta:
    case PasoGrabacion::Direccion:
        return u"Error al Grabar Direccion"_s;
    case PasoGrabacion::Telefono:
        return u"Error al Grabar Telefono"_s;
    case PasoGrabacion::ActualizarCliente:
        return u"Error al Actualizar Cliente"_s;
    case PasoGrabacion::Comprobante:
        return u"Error al Grabar Factura"_s;
    case PasoGrabacion::NroFactura:
        return u"Error al Grabar NroFactura"_s;
    case PasoGrabacion::Movimientos:
        return u"Error al Grabar Movimientos"_s;
    case PasoGrabacion::Vigente:
        return u"La factura ya no esta vigente"_s;
    case PasoGrabacion::Anulacion:
    case PasoGrabacion::BorrarLineas:
    case PasoGrabacion::MoverLineas:
        return u"Error al Grabar Anulacion"_s;
    case PasoGrabacion::Confirmar:
        return u"Error al Grabar"_s;
    }
    return u"Error al Grabar"_s;
}
