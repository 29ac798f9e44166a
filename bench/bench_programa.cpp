// The programs' side of the benchmarks: the same work as bench_cliente, done by
// the programs' own data module, windows and stores. bench_tabla runs both.
//   bench_programa FIGURA CARPETA VECES
// CARPETA holds Inicial.Ini (and Credenciales.ini for a server), as beside a program.
#include "AjustesElectronicos.h"
#include "AnulacionFacturas.h"
#include "AutorizacionElectronica.h"
#include "ComprobanteDeMedicion.h"
#include "ComprobanteElectronicoDeMedicion.h"
#include "DatasetGrid.h"
#include "DbError.h"
#include "ErrorFiscal.h"
#include "ErrorGrabacion.h"
#include "FechaEdit.h"
#include "FormSet.h"
#include "GrabadorComprobante.h"
#include "Medicion.h"
#include "NumeroEdit.h"
#include "TBuscarCliente.h"
#include "TfFacturacion.h"
#include "TmFacturacion.h"

#include <cstdio>
#include <malloc.h>
#include <QApplication>
#include <QLocale>
#include <QTest>

using Marquel::TfFacturacion;

using medicion::ahoraMs;
using medicion::muestra;

namespace {

void pintar()
{
    QApplication::processEvents();
}

int listas(TmFacturacion &datos, int veces)
{
    for (int i = 0; i <= veces; ++i) {
        datos.qCliente.close();
        datos.qStock.close();
        malloc_trim(0);
        // Large blocks are mapped on their own and counted apart.
        const std::size_t antes = mallinfo2().uordblks + mallinfo2().hblkhd;
        datos.qCliente.open();
        datos.qStock.open();
        if (i > 0) {
            muestra(static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd - antes) /
                    (1024.0 * 1024.0));
            medicion::filas(static_cast<std::size_t>(datos.qCliente.count() + datos.qStock.count()));
        }
    }
    return 0;
}

// From the call that shows the customer search to its first paint. Before each
// showing, outside the time, one customer is stored again (as a voucher's new
// customer or another station would), so the search has a change to read.
// primera: only the first showing after start-up is measured (one sample).
int busqueda(FormSet &dialogos, int veces, bool primera)
{
    // As the programs do once their window has painted, before the operator can ask.
    dialogos.PrepararBusquedas();
    pintar();
    TBuscarCliente &dialogo = *BuscarCliente;
    Dataset tocar(mFacturacion->Base,
                  {QStringLiteral("update CUENTAS set RAZONSOCIAL = RAZONSOCIAL where IDCTA = :id")});
    for (int i = 0; i <= veces; ++i) {
        tocar.setParam(QStringLiteral("id"), qint64(medicion::clienteFiltrado(i)));
        tocar.execute();
        const double t = ahoraMs();
        dialogo.show();
        pintar();
        if (i > 0 || primera) {
            muestra(ahoraMs() - t);
            medicion::filas(static_cast<std::size_t>(mFacturacion->qCliente.count()));
        }
        dialogo.hide();
        pintar();
        if (primera)
            break;
    }
    return 0;
}

QDate fecha(medicion::Fecha f)
{
    return {f.anio, f.mes, f.dia};
}

// The annulment window: its first screen, the filters, and the Down arrow in the list.
int marquel(const QString &figura, int veces)
{
    TfFacturacion ventana;
    ventana.show();
    pintar();
    if (figura == QLatin1String("abajo")) {
        ventana.LimpiarAnulacion();
        ventana.DBGrid1->setFocus();
        pintar();
        for (int i = 0; i <= veces; ++i) {
            const double t = ahoraMs();
            QTest::keyClick(ventana.DBGrid1, Qt::Key_Down);
            pintar();
            if (i > 0) {
                muestra(ahoraMs() - t);
                medicion::filas(static_cast<std::size_t>(mFacturacion->qMovFac.count()));
            }
        }
        return 0;
    }
    for (int i = 0; i <= veces; ++i) {
        double t = 0;
        if (figura == QLatin1String("primera")) {
            t = ahoraMs();
            ventana.LimpiarAnulacion();
        } else if (figura == QLatin1String("mes") || figura == QLatin1String("largo")) {
            const bool mes = figura == QLatin1String("mes");
            ventana.Cabecera()->setIdCuenta(0);
            ventana.Cabecera()->Sucursal()->setValue(0);
            ventana.Cabecera()->NroFactura()->setValue(0);
            ventana.eFecha->setDate(fecha(mes ? medicion::MesDesde : medicion::LargoDesde));
            if (mes)
                ventana.eFechaH->setDate(fecha(medicion::MesHasta));
            else
                ventana.eFechaH->vaciar();
            t = ahoraMs();
            ventana.FiltrarFacturas();
        } else {
            const bool porNumero = figura == QLatin1String("numero");
            ventana.Cabecera()->setIdCuenta(porNumero ? 0 : medicion::clienteFiltrado(i));
            ventana.Cabecera()->Sucursal()->setValue(porNumero ? medicion::SucursalFiltrada : 0);
            ventana.Cabecera()->NroFactura()->setValue(
                porNumero ? static_cast<double>(medicion::numeroFiltrado(i)) : 0);
            t = ahoraMs();
            ventana.FiltrarFacturas();
        }
        pintar();
        if (i > 0) {
            muestra(ahoraMs() - t);
            medicion::filas(
                static_cast<std::size_t>(mFacturacion->qFacturacion.count() + mFacturacion->qMovFac.count()));
        }
    }
    return 0;
}

qint64 siguiente(TmFacturacion &datos, int clave)
{
    return datos.ValorCodigoEntero(clave).value_or(0) + 1;
}

qint64 grabarUno(TmFacturacion &datos, GrabadorComprobante &grabador, int lineas)
{
    const ResultadoGrabacion r =
        grabador.grabar(ComprobanteDeMedicion(siguiente(datos, medicion::ClaveContadorGrabar), lineas));
    if (!r.grabado)
        throw ErrorGrabacion(PasoGrabacion::NroFactura, r.mensaje);
    return r.idComprobante;
}

int grabar(TmFacturacion &datos, int veces, int lineas)
{
    GrabadorComprobante grabador(datos);
    for (int i = 0; i <= veces; ++i) {
        const qint64 numero = siguiente(datos, medicion::ClaveContadorGrabar);
        const ComprobanteEnEdicion c = ComprobanteDeMedicion(numero, lineas);
        const double t = ahoraMs();
        const double cpu = medicion::cpuMs();
        if (!grabador.grabar(c).grabado)
            throw ErrorGrabacion(PasoGrabacion::NroFactura, QStringLiteral("number taken"));
        if (i > 0)
            muestra(ahoraMs() - t, medicion::cpuMs() - cpu);
    }
    return 0;
}

int reemitir(TmFacturacion &datos, int veces)
{
    GrabadorComprobante grabador(datos);
    AnulacionFacturas anulacion(datos);
    for (int i = 0; i <= veces; ++i) {
        PedidoAnulacion pedido;
        pedido.idComprobante = grabarUno(datos, grabador, 24);
        pedido.operacion = PedidoAnulacion::AnulacionYReemision;
        pedido.letra = Comprobante::LetraA;
        pedido.sucursal = medicion::SucursalReemitir;
        pedido.numero = siguiente(datos, medicion::ClaveContadorReemitir);
        const double t = ahoraMs();
        if (!anulacion.Grabar(pedido).reemision)
            throw ErrorGrabacion(PasoGrabacion::Anulacion, QStringLiteral("nothing reissued"));
        if (i > 0)
            muestra(ahoraMs() - t);
    }
    return 0;
}

// Each voucher stored by the electronic store outside the time, then its
// authorization as the operator waits for it at Confirma: the ticket looked up, the
// series locked, the last number asked, the state committed as sending, the request,
// the answer committed. The first voucher logs in and sets up the TLS session, and
// is not counted. Prints, besides the samples, how many of the measured vouchers hold
// a CAE in the database.
int autorizar(TmFacturacion &datos, const QString &carpeta, int veces)
{
    const LecturaAjustes lectura = AjustesElectronicos::Leer(datos, carpeta);
    if (!lectura.ajustes || !lectura.ajustes->problema.isEmpty()) {
        std::fprintf(stderr, "not in the electronic regime: %s\n",
                     qPrintable(lectura.ajustes ? lectura.ajustes->problema : lectura.aviso));
        return 1;
    }
    AutorizacionElectronica autorizacion(datos, *lectura.ajustes);
    const ComprobanteElectronicoDeMedicion c = ComprobanteParaAutorizar();
    qint64 primero = 0;
    for (int i = 0; i <= veces; ++i) {
        const ResultadoGrabacion g = autorizacion.grabar(c.datos, c.electronico);
        if (!g.grabado)
            throw ErrorGrabacion(PasoGrabacion::NroFactura, g.mensaje);
        const double t = ahoraMs();
        const double cpu = medicion::cpuMs();
        const ResultadoElectronico r = autorizacion.autorizar(g.idComprobante);
        const double fin = ahoraMs();
        const double cpuFin = medicion::cpuMs();
        if (r.estado != ResultadoElectronico::Estado::Autorizado) {
            std::fprintf(stderr, "not authorized: %s\n", qPrintable(r.mensaje));
            return 1;
        }
        if (i > 0)
            muestra(fin - t, cpuFin - cpu);
        if (i == 1)
            primero = g.idComprobante;
    }
    Dataset autorizados(datos.Base, {QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS"),
                                     QStringLiteral("where IDCUENTASMOVIMIENTOS >= :DESDE and ESTADO = 3 "
                                                    "and char_length(CAE) = 14")});
    autorizados.setParam(QStringLiteral("DESDE"), primero);
    autorizados.open();
    medicion::filas(static_cast<std::size_t>(autorizados.value(0).toLongLong()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FIGURA CARPETA [VECES]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const QString figura = QString::fromLocal8Bit(argv[1]);
    const int veces = argc > 3 ? std::max(1, std::atoi(argv[3])) : 20;

    TmFacturacion datos;
    mFacturacion = &datos;
    datos.DataModuleCreate(QString::fromLocal8Bit(argv[2]));
    if (!datos.MensajeError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(datos.MensajeError()));
        return 1;
    }
    // The six dialogs, as the programs make them after the data module.
    FormSet dialogos;
    try {
        if (figura == QLatin1String("listas"))
            return listas(datos, veces);
        if (figura == QLatin1String("busqueda") || figura == QLatin1String("busquedaPrimera"))
            return busqueda(dialogos, veces, figura == QLatin1String("busquedaPrimera"));
        if (figura == QLatin1String("primera") || figura == QLatin1String("numero") ||
            figura == QLatin1String("cliente") || figura == QLatin1String("abajo") ||
            figura == QLatin1String("mes") || figura == QLatin1String("largo"))
            return marquel(figura, veces);
        if (figura == QLatin1String("grabar"))
            return grabar(datos, veces, 10);
        if (figura == QLatin1String("grabar24"))
            return grabar(datos, veces, 24);
        if (figura == QLatin1String("reemitir"))
            return reemitir(datos, veces);
        if (figura == QLatin1String("autorizar"))
            return autorizar(datos, QString::fromLocal8Bit(argv[2]), veces);
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    } catch (const ErrorGrabacion &error) {
        std::fprintf(stderr, "write failed at step %d\n", static_cast<int>(error.paso()));
        return 1;
    } catch (const ErrorFiscal &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.mensaje()));
        return 1;
    }
    std::fprintf(stderr, "unknown figure %s\n", argv[1]);
    return 2;
}
