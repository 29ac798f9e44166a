/*
 * Builds the SELECT for the list of invoices in force and opens it on a dataset. Conditions and
 * their parameters are gathered together in a ConsultaFacturas, which AbrirEn then applies as a
 * whole.
 */
#include "FiltroFacturas.h"

#include "Comprobante.h"
#include "Dataset.h"

void ConsultaFacturas::AbrirEn(Dataset &facturas) const
{
    // The dataset is reused from list to list, so paging key, text and parameters are all replaced
    // while it is closed; a date left from an earlier filter would not match the new text.
    facturas.close();
    facturas.setIncremental(clavePaginas);
    facturas.setLines(lineas);
    facturas.clearParams();
    for (const auto &[nombre, valor] : parametros)
        facturas.setParam(nombre, valor);
    facturas.open();
}

namespace {
const QString ClaveDeLaLista = QStringLiteral("CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS");
}

ConsultaFacturas ConsultaFacturasPlana()
{
    ConsultaFacturas consulta;
    consulta.clavePaginas = ClaveDeLaLista;
    consulta.lineas
        << QStringLiteral(
               "select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = CUENTAS.IDCTA")
        << QStringLiteral(" and codigo = 0 and cancelada = 0 ");
    return consulta;
}

ConsultaFacturas ArmarConsultaFacturas(const FiltroFacturas &filtro)
{
    ConsultaFacturas consulta;
    consulta.lineas << QStringLiteral(
        "select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = "
        "CUENTAS.IDCTA and codigo = 0 and cancelada = 0 ");
    // The letter is not stored with the number: A and B invoices of that number alike.
    if (filtro.sucursal != 0 && filtro.numero != 0) {
        consulta.lineas << QStringLiteral(" and NUMERO = :nro");
        consulta.parametros.append(
            {QStringLiteral("nro"), Comprobante::NumeroAlmacenado(filtro.sucursal, filtro.numero)});
    }
    if (filtro.idCuenta != 0)
        consulta.lineas << QStringLiteral(" and CUENTASMOVIMIENTOS.IDCTA = ") +
                               QString::number(filtro.idCuenta);
    if (filtro.desde && filtro.hasta)
        consulta.lineas << QStringLiteral(" and fecha between :dfecha and :hfecha");
    else if (filtro.desde)
        consulta.lineas << QStringLiteral(" and fecha >= :dfecha");
    else if (filtro.hasta)
        consulta.lineas << QStringLiteral(" and fecha <= :hfecha");
    // Dates alone do not make a list short. Branch 1 with number 0 and no customer adds no number
    // condition, so that list is read in pages too.
    if ((filtro.sucursal == 0 || filtro.numero == 0) && filtro.idCuenta == 0)
        consulta.clavePaginas = ClaveDeLaLista;
    // Bound under the same test that put the name into the text, so each date parameter set has
    // its place in the query.
    if (filtro.desde)
        consulta.parametros.append({QStringLiteral("dfecha"), *filtro.desde});
    if (filtro.hasta)
        consulta.parametros.append({QStringLiteral("hfecha"), *filtro.hasta});
    return consulta;
}
