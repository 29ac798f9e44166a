/*
 * Stores a voucher with its stock movements, and the customer when it is new, in a single
 * transaction. Valores::leer() first checks the input and converts its texts, then
 * grabarEnTransaccion() reserves the number, inserts the rows in the order their keys are needed,
 * advances the counter and commits. Each database call runs inside ejecutar(), which turns a
 * DbError into an ErrorGrabacion naming the step and, for movements, the grid row. A number
 * already taken is not an error but a result with grabado left unset.
 */
#include "GrabadorComprobante.h"

#include "Comprobante.h"
#include "DbError.h"
#include "ErrorGrabacion.h"
#include "LimitesComprobante.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"
#include "Valida.h"

#include <cstdlib>
#include <limits>
#include <memory>

namespace {

// CODIGO stored for document types 1 to 4.
constexpr int CodigoDeTipo[] = {0, 2, 6, 5};

// A null text would be bound as SQL null; the columns want the empty text.
QString texto(const QString &valor)
{
    return valor.isNull() ? QStringLiteral("") : valor;
}

// Converts one amount text, or fails the given step with the text quoted. Row 0 means that the
// amount belongs to the voucher and not to a grid row.
double importe(const QString &valor, PasoGrabacion paso, int fila = 0)
{
    double leido = 0;
    if (!IntentarLeerNumero(valor, leido))
        throw ErrorGrabacion(paso, QStringLiteral("'%1' no es un importe").arg(valor), fila);
    return leido;
}

// Every insert hands its new key to a later insert or to the result, so a null, non-numeric or
// non-positive key stops the save here, before other rows are tied to it.
qint64 claveNueva(const QVariant &salida)
{
    bool ok = false;
    const qint64 clave = salida.toLongLong(&ok);
    if (salida.isNull() || !ok || clave <= 0)
        throw DbError(QStringLiteral("El procedimiento no devolvio la clave de la fila nueva"));
    return clave;
}

// Runs one step; a database failure becomes that step's error.
template <class Accion> auto ejecutar(PasoGrabacion paso, Accion &&accion, int fila = 0)
{
    // Steps that return a key and steps that return nothing both work, since the return type is
    // deduced from the action.
    try {
        return accion();
    } catch (const DbError &error) {
        throw ErrorGrabacion(paso, error.message(), fila);
    }
}

} // namespace

// The voucher's numbers after conversion, so that the transaction has no text left to parse and
// holds its locks for less time.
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

    double importe = 0;
    double bonificacion = 0;
    double recargo = 0;
    double iva1 = 0;
    double iva2 = 0;
    double saldo = 0;
    std::vector<Movimiento> movimientos;

    // Every text that must become a number is read before anything is written, so a
    // bad cell fails its step without touching the database.
    static Valores leer(const DatosComprobante &c)
    {
        // Also guards the index into CodigoDeTipo, which is read later without a check of its own.
        if (c.tipoComprobante < 1 || c.tipoComprobante > 4)
            throw ErrorGrabacion(PasoGrabacion::Comprobante,
                                 QStringLiteral("Tipo de comprobante %1 desconocido").arg(c.tipoComprobante));
        if (const QString rechazo = GuardiaNumero::Rechazo(c.letra, c.sucursal, c.numero); !rechazo.isEmpty())
            throw ErrorGrabacion(PasoGrabacion::NroFactura, rechazo);
        // Nothing that its column would cut, round or overflow is ever written.
        if (auto fuera = LimitesComprobante::Revisar(c))
            throw *fuera;

        Valores v;
        // A non-zero receipt amount takes the place of the subtotal, whose text is then not parsed
        // here.
        v.importe = c.recibo != 0 ? c.recibo : ::importe(c.subTotal, PasoGrabacion::Comprobante);
        v.bonificacion = ::importe(c.descuento, PasoGrabacion::Comprobante);
        v.recargo = ::importe(c.recargo, PasoGrabacion::Comprobante);
        v.iva1 = ::importe(c.iva1, PasoGrabacion::Comprobante);
        v.iva2 = ::importe(c.iva2, PasoGrabacion::Comprobante);
        v.saldo = ::importe(c.total, PasoGrabacion::Comprobante);

        int fila = 0;
        for (const LineaComprobante &linea : c.lineas) {
            // Counted before empty rows are skipped, so errors name the row the operator sees:
            // with row 2 empty, the third row is still reported as 3.
            ++fila;
            const QString cantidadTexto = linea.cantidad.trimmed();
            if (cantidadTexto.isEmpty())
                continue;
            bool ok = false;
            const qint64 cantidad = cantidadTexto.toLongLong(&ok);
            // The limit applies to both signs, up to 2147483647, so the negated quantity always
            // fits the int it is stored in.
            if (!ok || std::llabs(cantidad) > std::numeric_limits<int>::max())
                throw ErrorGrabacion(PasoGrabacion::Movimientos,
                                     QStringLiteral("La cantidad '%1' de la fila %2 no es un numero entero")
                                         .arg(linea.cantidad)
                                         .arg(fila),
                                     fila);
            // An empty article is accepted and stored as key 0; a text that is not a number, or is
            // negative, is refused.
            qint64 idArticulo = 0;
            if (!linea.idArticulo.trimmed().isEmpty()) {
                idArticulo = linea.idArticulo.trimmed().toLongLong(&ok);
                if (!ok || idArticulo < 0)
                    throw ErrorGrabacion(PasoGrabacion::Movimientos,
                                         QStringLiteral("El articulo '%1' de la fila %2 no es una clave")
                                             .arg(linea.idArticulo)
                                             .arg(fila),
                                         fila);
            }
            // The sign is turned here: selling 5 gives -5, and a row with -2 puts 2 back into
            // stock.
            v.movimientos.push_back({fila, idArticulo, static_cast<int>(-cantidad), texto(linea.descripcion),
                                     ::importe(linea.importe, PasoGrabacion::Movimientos, fila)});
        }
        return v;
    }
};

GrabadorComprobante::GrabadorComprobante(TmFacturacion &datos) : FDatos(datos), FGuardia(datos) {}

ResultadoGrabacion GrabadorComprobante::grabar(const DatosComprobante &comprobante)
{
    // Outside the try on purpose: a number refused by these checks reaches the caller directly,
    // without asking the database whether somebody took it.
    const Valores valores = Valores::leer(comprobante);
    try {
        return grabarEnTransaccion(comprobante, valores);
    } catch (const ErrorGrabacion &error) {
        // A failure in the number step may come from another station saving the same number. The
        // transaction's guard is already destroyed by now, so the question is asked outside it,
        // and the answer replaces the raw database error when the number was indeed taken.
        if (error.paso() != PasoGrabacion::NroFactura)
            throw;
        std::optional<NumeroOcupado> ocupado;
        try {
            ocupado = FGuardia.TomadoMientras(comprobante.letra, comprobante.sucursal, comprobante.numero,
                                              comprobante.contadorVisto);
        } catch (const DbError &) {
            // Throws the first error by name: a bare throw in this handler would pass on the
            // failure of the lookup instead.
            throw error;
        }
        if (ocupado)
            return numeroOcupado(*ocupado);
        throw;
    }
}

ResultadoGrabacion GrabadorComprobante::grabarEnTransaccion(const DatosComprobante &c, const Valores &v)
{
    // Held by pointer so that the guard outlives the step that creates it and covers all the steps
    // below; each early return or exception leaves without reaching commit().
    auto guard =
        ejecutar(PasoGrabacion::Confirmar, [&] { return std::make_unique<TransactionGuard>(FDatos.Base); });

    // The counter first: it is locked until the end of this transaction, so two
    // stations saving the same letter and branch go one after the other.
    const std::optional<NumeroOcupado> ocupado = ejecutar(PasoGrabacion::NroFactura, [&] {
        return FGuardia.Reservar(c.letra, c.sucursal, c.numero, c.contadorVisto);
    });
    if (ocupado)
        return numeroOcupado(*ocupado);

    qint64 idCuenta = c.idCuenta;
    // Key 0 means a new customer. The customer and its address and telephone refer to each other,
    // so the customer is inserted first with 0 for both, the other two are inserted with its key,
    // and an update then fills in their keys.
    if (idCuenta == 0) {
        idCuenta = ejecutar(PasoGrabacion::Cuenta, [&] {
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
            return claveNueva(p.execute());
        });
        const qint64 idDireccion = ejecutar(PasoGrabacion::Direccion, [&] {
            StoredProcedure &p = FDatos.Direcciones_I;
            const DireccionCliente &d = c.direccion;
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
            return claveNueva(p.execute());
        });
        const qint64 idTelefono = ejecutar(PasoGrabacion::Telefono, [&] {
            StoredProcedure &p = FDatos.Comunicaciones_I;
            p.setParam(QStringLiteral("IDCOMUNICAR"), qint64(0));
            p.setParam(QStringLiteral("IDCTA"), idCuenta);
            p.setParam(QStringLiteral("TIPO"), QStringLiteral("Laboral"));
            p.setParam(QStringLiteral("MEDIO"), QStringLiteral("Telefono"));
            p.setParam(QStringLiteral("DETALLE"), texto(c.telefono));
            return claveNueva(p.execute());
        });
        // Closes the circle: replaces the zeros stored for DOMICILIO and COMUNICACIONES above with
        // the keys just obtained.
        ejecutar(PasoGrabacion::ActualizarCliente, [&] {
            Dataset &u = FDatos.cliente_U;
            u.setParam(QStringLiteral("xID"), idCuenta);
            u.setParam(QStringLiteral("xDOM"), idDireccion);
            u.setParam(QStringLiteral("xCOM"), idTelefono);
            u.execute();
        });
    }

    const qint64 idComprobante = ejecutar(PasoGrabacion::Comprobante, [&] {
        StoredProcedure &p = FDatos.clientesMov_I;
        p.setParam(QStringLiteral("IDCUENTASMOVIMIENTOS"), qint64(0));
        p.setParam(QStringLiteral("IDCTA"), idCuenta);
        p.setParam(QStringLiteral("NUMERO"), Comprobante::NumeroAlmacenado(c.sucursal, c.numero));
        p.setParam(QStringLiteral("FECHA"), c.fecha);
        // Types start at 1 and the table at 0: type 3 reads index 2 and stores 6.
        p.setParam(QStringLiteral("CODIGO"), CodigoDeTipo[c.tipoComprobante - 1]);
        p.setParam(QStringLiteral("IMPORTE"), v.importe);
        p.setParam(QStringLiteral("BONIFICACION"), v.bonificacion);
        p.setParam(QStringLiteral("RECARGO"), v.recargo);
        p.setParam(QStringLiteral("IVA1"), v.iva1);
        p.setParam(QStringLiteral("IVA2"), v.iva2);
        p.setParam(QStringLiteral("IMPUESTOS"), 0.0);
        p.setParam(QStringLiteral("SALDO"), v.saldo);
        p.setParam(QStringLiteral("CANCELADA"), 0);
        p.setParam(QStringLiteral("IDVENDEDOR"), c.idVendedor);
        // The separator is written even when a text is empty, so "abc" with no second text is
        // stored as "abc|" and the two can still be told apart.
        p.setParam(QStringLiteral("OBSERVACIONES"),
                   QString(c.observacion1 + QLatin1Char('|') + c.observacion2));
        return claveNueva(p.execute());
    });

    // In the same transaction as the voucher, so the counter cannot move without the voucher being
    // stored, nor the other way round.
    ejecutar(PasoGrabacion::NroFactura, [&] { FGuardia.Avanzar(c.letra, c.sucursal, c.numero); });

    // Comes after the voucher because each movement carries its key. A failure here undoes the
    // customer, the voucher and the counter as well.
    for (const Valores::Movimiento &m : v.movimientos)
        ejecutar(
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

    // Shares its step with the start of the transaction. The result is filled in afterwards, so
    // grabado is true only once the commit has returned.
    ejecutar(PasoGrabacion::Confirmar, [&] { guard->commit(); });

    ResultadoGrabacion resultado;
    resultado.grabado = true;
    resultado.idCuenta = idCuenta;
    resultado.idComprobante = idComprobante;
    resultado.numeroConLetra = Comprobante::NumeroConLetra(c.letra, c.sucursal, c.numero);
    return resultado;
}

ResultadoGrabacion GrabadorComprobante::numeroOcupado(const NumeroOcupado &ocupado)
{
    // Leaves grabado and the keys at their defaults and passes on the counter, the next number and
    // the message, so that the caller can offer another number.
    ResultadoGrabacion resultado;
    resultado.contador = ocupado.contador;
    resultado.numeroSiguiente = ocupado.numeroSiguiente;
    resultado.mensaje = ocupado.mensaje;
    return resultado;
}
