#include "AnulacionFacturas.h"

#include "ArmarReimpresion.h"
#include "Dataset.h"
#include "DatosCliente.h"
#include "DatosFactura.h"
#include "DatosVendedor.h"
#include "DbError.h"
#include "EjecutarPaso.h"
#include "LineaFactura.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"
#include "VerificacionDudosa.h"

namespace {

const QString Clave = QStringLiteral("IDCUENTASMOVIMIENTOS");

void Ejecutar(Dataset &sentencia, const QString &texto,
              std::initializer_list<QPair<QString, QVariant>> valores)
{
    sentencia.setLines({texto});
    sentencia.clearParams();
    for (const auto &[nombre, valor] : valores)
        sentencia.setParam(nombre, valor);
    sentencia.execute();
}

NumeroComprobante NumeroDe(const PedidoAnulacion &pedido)
{
    return {pedido.letra, pedido.sucursal, pedido.numero, pedido.contadorVisto};
}

} // namespace

AnulacionFacturas::AnulacionFacturas(TmFacturacion &datos)
    : FDatos(datos), FEmision(datos),
      FFactura(std::make_unique<Dataset>(
          datos.Base,
          QStringList{
              QStringLiteral("select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = "
                             "CUENTAS.IDCTA"),
              QStringLiteral(" and CUENTASMOVIMIENTOS.IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS")})),
      FEstado(std::make_unique<Dataset>(
          datos.Base, QStringList{QStringLiteral("select CANCELADA, CODIGO from CUENTASMOVIMIENTOS"),
                                  QStringLiteral("where IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS"),
                                  QStringLiteral("with lock")}))
{}

AnulacionFacturas::~AnulacionFacturas() = default;

ResultadoAnulacion AnulacionFacturas::Grabar(const PedidoAnulacion &pedido)
{
    const bool reemite = pedido.operacion == PedidoAnulacion::AnulacionYReemision;
    if (const QString rechazo = reemite ? GuardiaNumero::Rechazo(NumeroDe(pedido)) : QString();
        !rechazo.isEmpty())
        throw ErrorGrabacion(PasoGrabacion::NroFactura, rechazo);
    // A commit whose answer is lost and which did not stay is given once more here; a
    // second such loss is left to the operator's next try.
    for (int vez = 1;; ++vez) {
        try {
            return FEmision.Intentar(
                NumeroDe(pedido), [&] { return GrabarEnTransaccion(pedido); },
                &NumeroOcupado::Rechazo<ResultadoAnulacion>);
        } catch (const CommitDudoso &dudoso) {
            const AnulacionDudosa duda(dudoso.dudosa, dudoso.reemision, dudoso.error.message());
            // A server that stopped answering would keep an attachment waiting too.
            if (dudoso.error.serverSilent() || vez >= 2)
                throw duda;
            bool grabada = false;
            try {
                grabada = Verificar(duda);
            } catch (const DbError &error) {
                throw AnulacionDudosa(dudoso.dudosa, dudoso.reemision, error.message());
            }
            if (grabada)
                return Hecha(dudoso.reemision);
        }
    }
}

bool AnulacionFacturas::Verificar(const AnulacionDudosa &dudosa)
{
    return VerificacionDudosa(FDatos).Grabada(dudosa.dudosa());
}

ResultadoAnulacion AnulacionFacturas::GrabarEnTransaccion(const PedidoAnulacion &pedido)
{
    TransactionGuard transaccion(FDatos.Base);
    ComprobarVigente(pedido.idComprobante);
    std::optional<Reemision> reemision;
    if (pedido.operacion == PedidoAnulacion::AnulacionYReemision) {
        // The counter stays locked until the end of the transaction: another station
        // storing a number of this letter and branch waits for this one.
        if (const auto ocupado = FEmision.Reservar(NumeroDe(pedido)))
            return NumeroOcupado::Rechazo<ResultadoAnulacion>(*ocupado);
        reemision = Reemitir(pedido);
    } else {
        MarcarAnulada(pedido.idComprobante);
        BorrarLineas(pedido.idComprobante);
    }
    try {
        transaccion.commit();
    } catch (const DbError &error) {
        if (!error.isUncertainCommit())
            throw ErrorGrabacion(PasoGrabacion::Confirmar, error.message());
        GrabacionDudosa dudosa;
        dudosa.idAnulada = pedido.idComprobante;
        if (reemision) {
            dudosa.idComprobante = reemision->idComprobante;
            dudosa.numeroAlmacenado = Comprobante::NumeroAlmacenado(pedido.sucursal, pedido.numero);
            dudosa.claveContador =
                static_cast<int>(Comprobante::ClaveContador(pedido.letra, pedido.sucursal));
            dudosa.numeroConLetra = reemision->numeroConLetra;
        }
        throw CommitDudoso{dudosa, reemision, error};
    }
    FFactura->close();
    FEstado->close();
    return Hecha(reemision);
}

void AnulacionFacturas::AnularConservandoLineas(qint64 id)
{
    ComprobarVigente(id);
    MarcarAnulada(id);
}

ResultadoAnulacion AnulacionFacturas::Hecha(const std::optional<Reemision> &reemision)
{
    ResultadoAnulacion resultado;
    resultado.grabado = true;
    resultado.reemision = reemision;
    return resultado;
}

// The list may be older than another station's annulment: the invoice is read
// again, locked, and left alone unless it is still an invoice in force.
void AnulacionFacturas::ComprobarVigente(qint64 id)
{
    try {
        FEstado->close();
        FEstado->setParam(Clave, id);
        FEstado->open();
    } catch (const DbError &error) {
        if (error.isConflict())
            throw ErrorGrabacion(PasoGrabacion::Vigente);
        throw ErrorGrabacion(PasoGrabacion::Anulacion, error.message());
    }
    if (FEstado->eof() || FEstado->field(QStringLiteral("CANCELADA")).toInt() != 0 ||
        FEstado->field(QStringLiteral("CODIGO")).toInt() != 0)
        throw ErrorGrabacion(PasoGrabacion::Vigente);
}

Reemision AnulacionFacturas::Reemitir(const PedidoAnulacion &pedido)
{
    FFactura->close();
    FFactura->setParam(Clave, pedido.idComprobante);
    FFactura->open();
    const auto vieja = DatosFactura::DeFila(*FFactura);
    if (!vieja)
        throw ErrorGrabacion(PasoGrabacion::Vigente);

    // The lines are read before they move to the new invoice.
    Dataset &lineas = FDatos.qMovFac;
    lineas.close();
    lineas.setParam(Clave, pedido.idComprobante);
    lineas.open();
    const MovimientoCuenta &movimiento = vieja->movimiento;
    const auto vendedor = DatosVendedor::Leer(FDatos, movimiento.idVendedor);
    Reemision nueva;
    nueva.fecha = movimiento.fecha;
    nueva.reimpresion =
        ArmarReimpresion(*vieja, LineaFactura::DeFilas(lineas), pedido.letra,
                         DatosCliente::LeerDireccion(FDatos, vieja->domicilio).value_or(QString()),
                         vendedor ? vendedor->numero : QString());

    MarcarAnulada(pedido.idComprobante);
    // The new invoice is the old row, customer, date, code, amounts, salesperson and
    // observations, issued under the new number.
    nueva.idComprobante = FEmision.Emitir(NumeroDe(pedido), movimiento);
    MoverLineas(pedido.idComprobante, nueva.idComprobante);
    nueva.numeroConLetra = Comprobante::NumeroConLetra(pedido.letra, pedido.sucursal, pedido.numero);
    return nueva;
}

void AnulacionFacturas::MarcarAnulada(qint64 id)
{
    EjecutarPaso(PasoGrabacion::Anulacion, [&] {
        Ejecutar(FDatos.qActu,
                 QStringLiteral(
                     "update CUENTASMOVIMIENTOS set cancelada = :cancelada where IDCUENTASMOVIMIENTOS = "
                     ":IDCUENTASMOVIMIENTOS"),
                 {{QStringLiteral("cancelada"), Anulada}, {Clave, id}});
    });
}

// Lines whose article is gone go too: the statement does not look at the articles.
void AnulacionFacturas::BorrarLineas(qint64 id)
{
    EjecutarPaso(PasoGrabacion::BorrarLineas, [&] {
        Ejecutar(FDatos.qActu,
                 QStringLiteral(
                     "delete from ARTICULOSMOVIMIENTOS  where IDCUENTASMOVIMIENTOS = :IDCUENTASMOVIMIENTOS"),
                 {{Clave, id}});
    });
}

// Every line of the old invoice, those whose article is gone included, keeps its
// date, article, quantity, description and amount.
void AnulacionFacturas::MoverLineas(qint64 desde, qint64 hacia)
{
    EjecutarPaso(PasoGrabacion::MoverLineas, [&] {
        Ejecutar(
            FDatos.qActu,
            QStringLiteral("update ARTICULOSMOVIMIENTOS set IDCUENTASMOVIMIENTOS = :nIDCUENTASMOVIMIENTOS "
                           "where IDCUENTASMOVIMIENTOS = :vIDCUENTASMOVIMIENTOS"),
            {{QStringLiteral("nIDCUENTASMOVIMIENTOS"), hacia},
             {QStringLiteral("vIDCUENTASMOVIMIENTOS"), desde}});
    });
}
