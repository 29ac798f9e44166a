/*
 * Annuls a stored invoice, or annuls it and stores a copy under a new number, inside one
 * transaction. Grabar checks the requested number, then GrabarEnTransaccion locks the invoice row,
 * confirms it is still in force and takes one of two paths: mark and delete the lines, or
 * Reemitir, which copies the invoice and moves its lines. Writes go through Paso, or through the
 * counter methods, which turn a DbError into an ErrorAnulacion naming the step. That exception
 * leaves the scope of the TransactionGuard before the commit. The statements share the data
 * module's qActu, so they must run one after another.
 */
#include "AnulacionFacturas.h"

#include "Dataset.h"
#include "DatosCliente.h"
#include "DatosFactura.h"
#include "DatosVendedor.h"
#include "DbError.h"
#include "LineaFactura.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

namespace {

const QString ErrorAnulacionTexto = QStringLiteral("Error al Grabar Anulacion");
const QString ErrorFactura = QStringLiteral("Error al Grabar Factura");
const QString ErrorNumero = QStringLiteral("Error al Grabar NroFactura");
const QString ErrorConfirmacion = QStringLiteral("Error al Grabar");
const QString NoVigente = QStringLiteral("La factura ya no esta vigente");

// Serves both as column name and as parameter name, so the SQL texts in this file must keep the
// same spelling after the colon.
const QString Clave = QStringLiteral("IDCUENTASMOVIMIENTOS");

// A failed write is reported with the message of its step.
template <class Accion> void Paso(const QString &mensaje, Accion &&accion)
{
    // Catches DbError alone; any other exception passes through unchanged.
    try {
        accion();
    } catch (const DbError &error) {
        // The false flag says the number counter was not the cause, so Grabar passes the error on
        // without reading the counter again.
        throw ErrorAnulacion(mensaje, false, error.message());
    }
}

void Ejecutar(Dataset &sentencia, const QString &texto,
              std::initializer_list<QPair<QString, QVariant>> valores)
{
    // The statement object is reused, so the text is replaced and the parameters of the previous
    // statement are dropped before the new ones are set.
    sentencia.setLines({texto});
    sentencia.clearParams();
    for (const auto &[nombre, valor] : valores)
        sentencia.setParam(nombre, valor);
    sentencia.execute();
}

} // namespace

// Both queries take their key through setParam just before each open. They are separate because
// m_estado locks the movement row alone, while m_factura joins the customer to it for the copy and
// the reprint.
AnulacionFacturas::AnulacionFacturas(TmFacturacion &datos)
    : m_datos(datos), m_guardia(datos),
      m_factura(std::make_unique<Dataset>(
          datos.Base,
          QStringList{
              QStringLiteral("select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = "
                             "CUENTAS.IDCTA"),
              QStringLiteral(" and CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS")})),
      m_estado(std::make_unique<Dataset>(
          datos.Base, QStringList{QStringLiteral("select CANCELADA, CODIGO from CUENTASMOVIMIENTOS"),
                                  QStringLiteral("where IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS"),
                                  QStringLiteral("with lock")}))
{}

// Defined here because the header only forward-declares Dataset, and unique_ptr needs the complete
// type to delete it.
AnulacionFacturas::~AnulacionFacturas() = default;

std::optional<Reemision> AnulacionFacturas::Grabar(const PedidoAnulacion &pedido)
{
    // An unacceptable number is refused before a transaction starts. This throw is outside the try
    // below, so it does not lead to a second look at the counter.
    const bool reemite = pedido.operacion == PedidoAnulacion::AnulacionYReemision;
    if (reemite && !GuardiaNumero::Rechazo(pedido.letra, pedido.sucursal, pedido.numero).isEmpty())
        throw ErrorAnulacion(ErrorNumero, true);
    try {
        return GrabarEnTransaccion(pedido);
    } catch (const ErrorAnulacion &error) {
        // NumeroRechazado is an ErrorAnulacion too, but is built with the flag false, so a number
        // already found taken leaves here as it is.
        if (!error.delContador())
            throw;
        // Rolled back: another station may have issued the number meanwhile.
        std::optional<NumeroOcupado> ocupado;
        try {
            ocupado =
                m_guardia.TomadoMientras(pedido.letra, pedido.sucursal, pedido.numero, pedido.contadorVisto);
        } catch (const DbError &) {
            // Names the first error on purpose: a bare throw here would pass on the DbError of the
            // second look and hide the step that failed.
            throw error;
        }
        if (ocupado)
            throw NumeroRechazado(*ocupado);
        throw;
    }
}

std::optional<Reemision> AnulacionFacturas::GrabarEnTransaccion(const PedidoAnulacion &pedido)
{
    // Must come before the check and the writes: the row lock taken by ComprobarVigente has to
    // last until the commit.
    TransactionGuard transaccion(m_datos.Base);
    ComprobarVigente(pedido.idComprobante);
    std::optional<Reemision> reemision;
    if (pedido.operacion == PedidoAnulacion::AnulacionYReemision)
        reemision = Reemitir(pedido);
    else {
        MarcarAnulada(pedido.idComprobante);
        BorrarLineas(pedido.idComprobante);
    }
    // A failing commit gets a message of its own. The datasets are closed only after it; when a
    // step throws they stay as they are, and the next use closes them before setting the key.
    Paso(ErrorConfirmacion, [&transaccion] { transaccion.commit(); });
    m_factura->close();
    m_estado->close();
    return reemision;
}

// The list may be older than another station's annulment: the invoice is read
// again, locked, and left alone unless it is still an invoice in force.
void AnulacionFacturas::ComprobarVigente(qint64 id)
{
    try {
        m_estado->close();
        m_estado->setParam(Clave, id);
        m_estado->open();
    } catch (const DbError &error) {
        // A conflict means another station holds or has changed the row, so the operator is told
        // the invoice is no longer in force. Other database errors keep their own text as detail.
        if (error.isConflict())
            throw ErrorAnulacion(NoVigente);
        throw ErrorAnulacion(ErrorAnulacionTexto, false, error.message());
    }
    // Three cases are refused: the row is gone, CANCELADA is not 0 (MarcarAnulada writes 11), or
    // CODIGO is not 0, which the invoice list also leaves out.
    if (m_estado->eof() || m_estado->field(QStringLiteral("CANCELADA")).toInt() != 0 ||
        m_estado->field(QStringLiteral("CODIGO")).toInt() != 0)
        throw ErrorAnulacion(NoVigente);
}

// Reads come first and writes after, since the reprint and the copy need the invoice as it was. A
// DbError from the reads here is not translated and reaches the caller of Grabar as it is.
Reemision AnulacionFacturas::Reemitir(const PedidoAnulacion &pedido)
{
    // Comes first so that a refused number ends the operation before anything is written, and the
    // counter stays locked for GrabarContador.
    ReservarNumero(pedido);
    m_factura->close();
    m_factura->setParam(Clave, pedido.idComprobante);
    m_factura->open();
    const auto vieja = DatosFactura::DeFila(*m_factura);
    if (!vieja)
        throw ErrorAnulacion(NoVigente);

    // The lines are read before they move to the new invoice.
    Dataset &lineas = m_datos.qMovFac;
    lineas.close();
    lineas.setParam(Clave, pedido.idComprobante);
    lineas.open();
    // A missing salesperson or address does not stop the reissue: the reprint gets an empty text
    // instead.
    const auto vendedor = DatosVendedor::Leer(m_datos, vieja->idVendedor);
    Reemision nueva;
    nueva.reimpresion =
        ArmarReimpresion(*vieja, LineaFactura::DeFilas(lineas), pedido.letra,
                         DatosCliente::LeerDireccion(m_datos, vieja->domicilio).value_or(QString()),
                         vendedor ? vendedor->numero : QString());

    MarcarAnulada(pedido.idComprobante);
    // The key of the new row is needed by MoverLineas, so the insert has to come before the lines
    // are moved.
    nueva.idComprobante =
        InsertarFactura(*vieja, Comprobante::NumeroAlmacenado(pedido.sucursal, pedido.numero));
    GrabarContador(pedido);
    MoverLineas(pedido.idComprobante, nueva.idComprobante);
    nueva.numeroConLetra = Comprobante::NumeroConLetra(pedido.letra, pedido.sucursal, pedido.numero);
    return nueva;
}

void AnulacionFacturas::MarcarAnulada(qint64 id)
{
    Paso(ErrorAnulacionTexto, [&] {
        Ejecutar(m_datos.qActu,
                 QStringLiteral(
                     "update CUENTASMOVIMIENTOS set cancelada = :cancelada where IDCUENTASMOVIMIENTOS = "
                     ":IDCUENTASMOVIMIENTOS"),
                 {{QStringLiteral("cancelada"), Anulada}, {Clave, id}});
    });
}

// Lines whose article is gone go too: the statement does not look at the articles.
void AnulacionFacturas::BorrarLineas(qint64 id)
{
    Paso(ErrorAnulacionTexto, [&] {
        Ejecutar(m_datos.qActu,
                 QStringLiteral(
                     "delete from ARTICULOSMOVIMIENTOS  where IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS"),
                 {{Clave, id}});
    });
}

// Copies the old invoice under the new number and returns the key the procedure gives. Date,
// amounts, balance and notes are carried over; IMPUESTOS and CANCELADA are written as 0, so the
// copy starts in force although the old row was marked just before.
qint64 AnulacionFacturas::InsertarFactura(const DatosFactura &vieja, const QString &numero)
{
    qint64 clave = 0;
    Paso(ErrorFactura, [&] {
        StoredProcedure &insertar = m_datos.clientesMov_I;
        insertar.clearParams();
        insertar.setParam(Clave, 0);
        insertar.setParam(QStringLiteral("IDCTA"), vieja.idCuenta);
        insertar.setParam(QStringLiteral("NUMERO"), numero);
        insertar.setParam(QStringLiteral("FECHA"), vieja.fecha);
        insertar.setParam(QStringLiteral("CODIGO"), vieja.codigo);
        insertar.setParam(QStringLiteral("IMPORTE"), vieja.importe);
        insertar.setParam(QStringLiteral("BONIFICACION"), vieja.bonificacion);
        insertar.setParam(QStringLiteral("RECARGO"), vieja.recargo);
        insertar.setParam(QStringLiteral("IVA1"), vieja.iva1);
        insertar.setParam(QStringLiteral("IVA2"), vieja.iva2);
        insertar.setParam(QStringLiteral("IMPUESTOS"), 0);
        insertar.setParam(QStringLiteral("SALDO"), vieja.saldo);
        insertar.setParam(QStringLiteral("CANCELADA"), 0);
        insertar.setParam(QStringLiteral("IDVENDEDOR"), vieja.idVendedor);
        insertar.setParam(QStringLiteral("OBSERVACIONES"), vieja.observaciones);
        // Filled through the reference capture. If the procedure fails, Paso throws, so the
        // initial 0 is not returned as a key.
        clave = insertar.execute().toLongLong();
    });
    return clave;
}

// The counter stays locked until the end of the transaction: another station
// storing a number of this letter and branch waits for this one.
void AnulacionFacturas::ReservarNumero(const PedidoAnulacion &pedido)
{
    std::optional<NumeroOcupado> ocupado;
    try {
        // Passes the counter the operator saw when the number was proposed, so that a number taken
        // since then comes back as a NumeroOcupado instead of being stored.
        ocupado = m_guardia.Reservar(pedido.letra, pedido.sucursal, pedido.numero, pedido.contadorVisto);
    } catch (const DbError &error) {
        // The true flag sends Grabar back to the counter after the rollback, to find out whether
        // another station took the number.
        throw ErrorAnulacion(ErrorNumero, true, error.message());
    }
    if (ocupado)
        throw NumeroRechazado(*ocupado);
}

void AnulacionFacturas::GrabarContador(const PedidoAnulacion &pedido)
{
    // Does not use Paso, which would report the failure with the counter flag false and skip the
    // second look in Grabar.
    try {
        m_guardia.Avanzar(pedido.letra, pedido.sucursal, pedido.numero);
    } catch (const DbError &error) {
        throw ErrorAnulacion(ErrorNumero, true, error.message());
    }
}

// Every line of the old invoice, those whose article is gone included, keeps its
// date, article, quantity, description and amount.
void AnulacionFacturas::MoverLineas(qint64 desde, qint64 hacia)
{
    Paso(ErrorAnulacionTexto, [&] {
        // The same column is both set and searched, so the two keys need different parameter
        // names. With 50 as the old key and 81 as the new one, the lines of 50 end under 81 and
        // none are left under 50.
        Ejecutar(
            m_datos.qActu,
            QStringLiteral("update ARTICULOSMOVIMIENTOS set IDCUENTASMOVIMIENTOS = :nIDCUENTASMOVIMIENTOS "
                           "where IDCUENTASMOVIMIENTOS = :vIDCUENTASMOVIMIENTOS"),
            {{QStringLiteral("nIDCUENTASMOVIMIENTOS"), hacia},
             {QStringLiteral("vIDCUENTASMOVIMIENTOS"), desde}});
    });
}
