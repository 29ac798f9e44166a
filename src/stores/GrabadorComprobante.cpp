#include "GrabadorComprobante.h"

#include "Comprobante.h"
#include "EjecutarPaso.h"
#include "LimitesComprobante.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"
#include "VerificacionDudosa.h"

#include <limits>
#include <memory>

namespace {

// A null text would be bound as SQL null; the columns want the empty text.
QString texto(const QString &valor)
{
    return valor.isNull() ? QStringLiteral("") : valor;
}

NumeroComprobante numeroDe(const ComprobanteEnEdicion &c)
{
    return {c.letra, c.sucursal, c.numero, c.contadorVisto};
}

} // namespace

struct GrabadorComprobante::Valores
{
    struct Movimiento
    {
        int fila;
        qint64 idArticulo;
        int cantidad; // already negated: goods leave the stock
        QString detalle;
        double costo;
    };

    // The voucher row, but for the account of a new customer.
    MovimientoCuenta comprobante;
    std::vector<Movimiento> movimientos;

    // Everything is checked before anything is written, so a bad line fails its step
    // without touching the database.
    static Valores leer(const ComprobanteEnEdicion &c, bool numeroPropio)
    {
        if (c.tipoComprobante < 1 || c.tipoComprobante > 4)
            throw ErrorGrabacion(PasoGrabacion::Comprobante,
                                 QStringLiteral("Tipo de comprobante %1 desconocido").arg(c.tipoComprobante));
        if (const QString rechazo = numeroPropio ? QString() : GuardiaNumero::Rechazo(numeroDe(c));
            !rechazo.isEmpty())
            throw ErrorGrabacion(PasoGrabacion::NroFactura, rechazo);
        // Nothing that its column would cut, round or overflow is ever written.
        if (auto fuera = LimitesComprobante::Revisar(c))
            throw *fuera;

        Valores v;
        MovimientoCuenta &m = v.comprobante;
        m.idCuenta = c.idCuenta;
        m.fecha = c.fecha;
        m.codigo = Comprobante::CodigoDeTipo(c.tipoComprobante);
        const double recibo = c.ImporteRecibo();
        m.importe = recibo != 0 ? recibo : c.totales.subTotal;
        m.bonificacion = c.totales.descuento;
        m.recargo = c.totales.recargo;
        m.iva1 = c.totales.ivaInscripto;
        m.iva2 = c.totales.ivaNoInscripto;
        m.saldo = c.totales.total;
        m.idVendedor = c.idVendedor;
        m.observaciones = QString(c.observacion1 + QLatin1Char('|') + c.observacion2);

        int fila = 0;
        for (const LineaEnEdicion &linea : c.lineas) {
            ++fila;
            if (!linea.EsLinea())
                continue;
            // Its sign is turned: the lowest int has no opposite.
            if (!linea.cantidad || *linea.cantidad == std::numeric_limits<int>::min())
                throw ErrorGrabacion(PasoGrabacion::Movimientos,
                                     QStringLiteral("La cantidad '%1' de la fila %2 no es un numero entero")
                                         .arg(linea.cantidadTecleada)
                                         .arg(fila),
                                     fila);
            if (linea.idArticulo < 0)
                throw ErrorGrabacion(PasoGrabacion::Movimientos,
                                     QStringLiteral("El articulo '%1' de la fila %2 no es una clave")
                                         .arg(linea.idArticulo)
                                         .arg(fila),
                                     fila);
            v.movimientos.push_back({fila, linea.idArticulo, -*linea.cantidad, texto(linea.descripcion),
                                     linea.importe.value_or(0)});
        }
        return v;
    }
};

GrabadorComprobante::GrabadorComprobante(TmFacturacion &datos) : FDatos(datos), FEmision(datos) {}

ResultadoGrabacion GrabadorComprobante::grabar(const ComprobanteEnEdicion &comprobante,
                                               const std::optional<GrabacionDudosa> &pendiente)
{
    const Valores valores = Valores::leer(comprobante, FPropia.has_value());
    if (pendiente)
        if (auto resuelta = resolver(*pendiente))
            return *resuelta;
    // A commit whose answer is lost and which did not stay is given once more here;
    // a second such loss is left to the operator's next save.
    for (int vez = 1;; ++vez) {
        try {
            return FEmision.Intentar(
                numeroDe(comprobante), [&] { return grabarEnTransaccion(comprobante, valores); },
                &NumeroOcupado::Rechazo<ResultadoGrabacion>);
        } catch (const CommitDudoso &dudoso) {
            // A server that stopped answering would keep an attachment waiting too.
            if (dudoso.error.serverSilent() || vez >= 2)
                return sinSaber(dudoso.dudosa, dudoso.error.message());
            if (auto resuelta = resolver(dudoso.dudosa))
                return *resuelta;
        }
    }
}

std::optional<ResultadoGrabacion> GrabadorComprobante::resolver(const GrabacionDudosa &dudosa)
{
    try {
        if (!VerificacionDudosa(FDatos).Grabada(dudosa))
            return std::nullopt;
    } catch (const DbError &error) {
        return sinSaber(dudosa, error.message());
    }
    ResultadoGrabacion resultado;
    resultado.grabado = true;
    resultado.yaGrabado = true;
    resultado.idCuenta = dudosa.idCuenta;
    resultado.idComprobante = dudosa.idComprobante;
    resultado.numeroConLetra = dudosa.numeroConLetra;
    return resultado;
}

ResultadoGrabacion GrabadorComprobante::sinSaber(const GrabacionDudosa &dudosa, const QString &razon)
{
    ResultadoGrabacion resultado;
    resultado.dudosa = dudosa;
    resultado.mensaje = QStringLiteral("Todavia no se sabe si el comprobante %1 se grabo. Confirme de nuevo "
                                       "cuando el servidor responda: antes de grabarlo se verifica si ya se "
                                       "grabo, y no se grabara dos veces.\n%2")
                            .arg(dudosa.numeroConLetra, razon);
    return resultado;
}

ResultadoGrabacion GrabadorComprobante::grabarEnTransaccion(const ComprobanteEnEdicion &c, const Valores &v)
{
    const std::unique_ptr<TransactionGuard> transaccion = comenzar();
    // The counter first: it is locked until the end of this transaction, so two
    // stations saving the same letter and branch go one after the other.
    if (!FPropia)
        if (const auto ocupado = FEmision.Reservar(numeroDe(c)))
            return NumeroOcupado::Rechazo<ResultadoGrabacion>(*ocupado);

    MovimientoCuenta movimiento = v.comprobante;
    if (movimiento.idCuenta == 0)
        movimiento.idCuenta = grabarCliente(c);
    const qint64 idComprobante = FPropia ? FEmision.EmitirAparte(FPropia->numeroAlmacenado, movimiento)
                                         : FEmision.Emitir(numeroDe(c), movimiento);
    grabarLineas(c, v, idComprobante);
    if (FPropia)
        EjecutarPaso(PasoGrabacion::Comprobante, [&] { FPropia->registrar(idComprobante); });
    const QString numeroConLetra =
        FPropia ? FPropia->numeroConLetra : Comprobante::NumeroConLetra(c.letra, c.sucursal, c.numero);
    try {
        transaccion->commit();
    } catch (const DbError &error) {
        if (!error.isUncertainCommit())
            throw ErrorGrabacion(PasoGrabacion::Confirmar, error.message());
        GrabacionDudosa dudosa;
        dudosa.idComprobante = idComprobante;
        dudosa.numeroAlmacenado =
            FPropia ? FPropia->numeroAlmacenado : Comprobante::NumeroAlmacenado(c.sucursal, c.numero);
        dudosa.claveContador =
            FPropia ? 0 : static_cast<int>(Comprobante::ClaveContador(c.letra, c.sucursal));
        dudosa.idCuenta = movimiento.idCuenta;
        dudosa.numeroConLetra = numeroConLetra;
        throw CommitDudoso{dudosa, error};
    }

    ResultadoGrabacion resultado;
    resultado.grabado = true;
    resultado.idCuenta = movimiento.idCuenta;
    resultado.idComprobante = idComprobante;
    resultado.numeroConLetra = numeroConLetra;
    return resultado;
}

std::unique_ptr<TransactionGuard> GrabadorComprobante::comenzar()
{
    return EjecutarPaso(PasoGrabacion::Confirmar,
                        [this] { return std::make_unique<TransactionGuard>(FDatos.Base); });
}

qint64 GrabadorComprobante::grabarCliente(const ComprobanteEnEdicion &c)
{
    const qint64 idCuenta = insertarCuenta(c);
    const qint64 idDireccion = insertarDireccion(idCuenta, c.direccion);
    const qint64 idTelefono = insertarTelefono(idCuenta, c.telefono);
    actualizarCliente(idCuenta, idDireccion, idTelefono);
    return idCuenta;
}

qint64 GrabadorComprobante::insertarCuenta(const ComprobanteEnEdicion &c)
{
    return EjecutarPaso(PasoGrabacion::Cuenta, [&] {
        StoredProcedure &p = FDatos.cliente_I;
        p.setParam(QStringLiteral("IDCTA"), qint64(0));
        p.setParam(QStringLiteral("TIPO"), 3);
        p.setParam(QStringLiteral("CUIT"), texto(c.cuit));
        p.setParam(QStringLiteral("IVA"), c.categoriaIVA);
        p.setParam(QStringLiteral("RAZONSOCIAL"), texto(c.razonSocial));
        p.setParam(QStringLiteral("DOMICILIO"), qint64(0));
        p.setParam(QStringLiteral("COMUNICACIONES"), qint64(0));
        p.setParam(QStringLiteral("DESCUENTO"), c.descuentoCliente);
        p.setParam(QStringLiteral("SALDO"), 0.0);
        p.setParam(QStringLiteral("IDVENDEDOR"), c.idVendedor);
        return p.executeInsert();
    });
}

qint64 GrabadorComprobante::insertarDireccion(qint64 idCuenta, const DireccionCliente &d)
{
    return EjecutarPaso(PasoGrabacion::Direccion, [&] {
        StoredProcedure &p = FDatos.Direcciones_I;
        p.setParam(QStringLiteral("IDDIRECCION"), 0);
        p.setParam(QStringLiteral("IDCTA"), idCuenta);
        p.setParam(QStringLiteral("TIPO"), texto(d.tipo));
        p.setParam(QStringLiteral("CALLE"), texto(d.calle));
        p.setParam(QStringLiteral("NRO"), texto(d.nro));
        p.setParam(QStringLiteral("PISODPTO"), texto(d.pisoDpto));
        p.setParam(QStringLiteral("CP"), texto(d.cp));
        p.setParam(QStringLiteral("LOCALIDAD"), texto(d.localidad));
        p.setParam(QStringLiteral("PROVINCIA"), texto(d.provincia));
        p.setParam(QStringLiteral("PAIS"), texto(d.pais));
        return p.executeInsert();
    });
}

qint64 GrabadorComprobante::insertarTelefono(qint64 idCuenta, const QString &telefono)
{
    return EjecutarPaso(PasoGrabacion::Telefono, [&] {
        StoredProcedure &p = FDatos.Comunicaciones_I;
        p.setParam(QStringLiteral("IDCOMUNICAR"), qint64(0));
        p.setParam(QStringLiteral("IDCTA"), idCuenta);
        p.setParam(QStringLiteral("TIPO"), QStringLiteral("Laboral"));
        p.setParam(QStringLiteral("MEDIO"), QStringLiteral("Telefono"));
        p.setParam(QStringLiteral("DETALLE"), texto(telefono));
        return p.executeInsert();
    });
}

void GrabadorComprobante::actualizarCliente(qint64 idCuenta, qint64 idDireccion, qint64 idTelefono)
{
    EjecutarPaso(PasoGrabacion::ActualizarCliente, [&] {
        Dataset &u = FDatos.cliente_U;
        u.setParam(QStringLiteral("xID"), idCuenta);
        u.setParam(QStringLiteral("xDOM"), idDireccion);
        u.setParam(QStringLiteral("xCOM"), idTelefono);
        u.execute();
    });
}

void GrabadorComprobante::grabarLineas(const ComprobanteEnEdicion &c, const Valores &v, qint64 idComprobante)
{
    for (const Valores::Movimiento &m : v.movimientos)
        EjecutarPaso(
            PasoGrabacion::Movimientos,
            [&] {
                StoredProcedure &p = FDatos.ArticulosMov_I;
                p.setParam(QStringLiteral("ID"), qint64(0));
                p.setParam(QStringLiteral("IDARTICULO"), m.idArticulo);
                p.setParam(QStringLiteral("IDCUENTASMOVIMIENTOS"), idComprobante);
                p.setParam(QStringLiteral("FECHA"), c.fecha);
                p.setParam(QStringLiteral("CANTIDAD"), m.cantidad);
                p.setParam(QStringLiteral("DETALLE"), m.detalle);
                p.setParam(QStringLiteral("COSTO"), m.costo);
                p.execute();
            },
            m.fila);
}
