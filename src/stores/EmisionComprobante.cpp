#include "EmisionComprobante.h"

#include "EjecutarPaso.h"
#include "TmFacturacion.h"

EmisionComprobante::EmisionComprobante(TmFacturacion &datos) : FDatos(datos), FGuardia(datos) {}

std::optional<NumeroOcupado> EmisionComprobante::Reservar(const NumeroComprobante &numero)
{
    try {
        return FGuardia.Reservar(numero);
    } catch (const DbError &error) {
        if (error.isConflict())
            throw ContadorCambiado{error.message()};
        throw ErrorGrabacion(PasoGrabacion::NroFactura, error.message());
    }
}

qint64 EmisionComprobante::Emitir(const NumeroComprobante &numero, const MovimientoCuenta &movimiento)
{
    const qint64 clave = EjecutarPaso(PasoGrabacion::Comprobante, [&] {
        return Insertar(Comprobante::NumeroAlmacenado(numero.sucursal, numero.numero), movimiento);
    });
    EjecutarPaso(PasoGrabacion::NroFactura, [&] { FGuardia.Avanzar(numero, clave); });
    return clave;
}

qint64 EmisionComprobante::EmitirAparte(const QString &numeroAlmacenado, const MovimientoCuenta &movimiento)
{
    return EjecutarPaso(PasoGrabacion::Comprobante, [&] { return Insertar(numeroAlmacenado, movimiento); });
}

qint64 EmisionComprobante::Insertar(const QString &numeroAlmacenado, const MovimientoCuenta &m)
{
    StoredProcedure &p = FDatos.clientesMov_I;
    p.clearParams();
    p.setParam(QStringLiteral("IDCUENTASMOVIMIENTOS"), qint64(0));
    p.setParam(QStringLiteral("IDCTA"), m.idCuenta);
    p.setParam(QStringLiteral("NUMERO"), numeroAlmacenado);
    p.setParam(QStringLiteral("FECHA"), m.fecha);
    p.setParam(QStringLiteral("CODIGO"), m.codigo);
    p.setParam(QStringLiteral("IMPORTE"), m.importe);
    p.setParam(QStringLiteral("BONIFICACION"), m.bonificacion);
    p.setParam(QStringLiteral("RECARGO"), m.recargo);
    p.setParam(QStringLiteral("IVA1"), m.iva1);
    p.setParam(QStringLiteral("IVA2"), m.iva2);
    p.setParam(QStringLiteral("IMPUESTOS"), 0.0);
    p.setParam(QStringLiteral("SALDO"), m.saldo);
    p.setParam(QStringLiteral("CANCELADA"), 0);
    p.setParam(QStringLiteral("IDVENDEDOR"), m.idVendedor);
    p.setParam(QStringLiteral("OBSERVACIONES"), m.observaciones);
    return p.executeInsert();
}
