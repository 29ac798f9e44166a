#include "DatosFactura.h"

#include "Dataset.h"

std::optional<DatosFactura> DatosFactura::DeFila(const Dataset &facturas)
{
    if (facturas.eof())
        return std::nullopt;
    auto campo = [&facturas](const char *nombre) { return facturas.field(QString::fromLatin1(nombre)); };
    DatosFactura factura;
    MovimientoCuenta &m = factura.movimiento;
    m.id = campo("IDCUENTASMOVIMIENTOS").toLongLong();
    m.idCuenta = campo("IDCTA").toLongLong();
    m.numero = campo("NUMERO").toString();
    m.fecha = campo("FECHA").toDate();
    m.codigo = campo("CODIGO").toInt();
    m.importe = campo("IMPORTE").toDouble();
    m.bonificacion = campo("BONIFICACION").toDouble();
    m.recargo = campo("RECARGO").toDouble();
    m.iva1 = campo("IVA1").toDouble();
    m.iva2 = campo("IVA2").toDouble();
    m.total = campo("TOTAL").toDouble();
    m.saldo = campo("SALDO").toDouble();
    m.cancelada = campo("CANCELADA").toInt();
    m.idVendedor = campo("IDVENDEDOR").toLongLong();
    m.observaciones = campo("OBSERVACIONES");
    factura.razonSocial = campo("RAZONSOCIAL").toString();
    factura.cuit = campo("CUIT").toString();
    factura.domicilio = campo("DOMICILIO");
    factura.categoriaIVA = campo("IVA").toInt();
    return factura;
}
