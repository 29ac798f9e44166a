// One station of the multi-station tests: it connects as the programs do (Inicial.Ini
// and Credenciales.ini of a folder) and works as an operator would, through the real
// stores, on letter B of one branch:
//  - "grabar": stores vouchers, the number proposed from the counter, and after a
//    refusal the number the refusal proposes;
//  - "reemitir": annuls one of the newest invoices in force and reissues it under the
//    proposed number (other stations may pick the same one).
// When the connection was lost or another station held the data, the operator
// confirms the same voucher again; when the connection went while committing and the
// program could not tell yet whether it was stored, the operator confirms again too,
// and the program looks first. Each voucher carries a mark of its own in its
// observations, so that the checks' log tells which station stored it. Each voucher stored is written to the
// standard output as "GRABADO <key> <number>" or "REEMITIDO <old key> <new key>
// <number>" at once, then one line of figures.
//
// PAUSA, when given, is the time in milliseconds the operator takes to type the next
// voucher.
//
//   estacion_prueba CARPETA COMPROBANTES SUCURSAL grabar|reemitir [PAUSA]
#include "AnulacionDudosa.h"
#include "AnulacionFacturas.h"
#include "Comprobante.h"
#include "Dataset.h"
#include "DbError.h"
#include "ErrorGrabacion.h"
#include "GrabadorComprobante.h"
#include "ResultadoGrabacion.h"
#include "TmFacturacion.h"

#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
namespace {

LineaEnEdicion linea(int cantidad, const QString &codigo, const QString &detalle, double importe, qint64 id)
{
    LineaEnEdicion l;
    l.cantidadTecleada = QString::number(cantidad).rightJustified(5);
    l.cantidad = cantidad;
    l.codigo = codigo;
    l.descripcion = detalle;
    l.importe = importe;
    l.idArticulo = id;
    return l;
}

// A C.Final customer of the test data with two article lines.
ComprobanteEnEdicion comprobante(qint64 sucursal)
{
    ComprobanteEnEdicion c;
    c.idCuenta = 2;
    c.razonSocial = QStringLiteral("GALLO HNOS");
    c.categoriaIVA = 3;
    c.tipoComprobante = 1;
    c.letra = Comprobante::LetraB;
    c.sucursal = sucursal;
    c.fecha = QDate::currentDate();
    c.totales.subTotal = c.totales.subTotal1 = c.totales.total = 40;
    c.lineas = {linea(3, QStringLiteral("1001"), QStringLiteral("TORNILLO 3/8"), 30, 1),
                linea(4, QStringLiteral("1002"), QStringLiteral("TUERCA 3/8"), 10, 2)};
    return c;
}

// Whether the operator confirms the same voucher again after a failure, as its
// message asks; any other failure is reported and the next voucher follows.
bool SeRepite(const QString &texto)
{
    return texto.contains(QStringLiteral("intente de nuevo"), Qt::CaseInsensitive);
}

struct Cifras
{
    int hechos = 0;
    int rechazos = 0;
    int fallas = 0;
    // Told that it may have been stored, and found stored on confirming again.
    int dudosos = 0;
    int resueltos = 0;
    qint64 esperaMaxima = 0;
};

class Estacion
{
public:
    Estacion(TmFacturacion &datos, qint64 sucursal, QTextStream &salida)
        : m_datos(datos), m_sucursal(sucursal), m_salida(salida)
    {}

    void Grabar()
    {
        ComprobanteEnEdicion c = comprobante(m_sucursal);
        // Every voucher carries a mark of its own, which a reissue keeps.
        c.observacion1 =
            QStringLiteral("estacion %1 %2").arg(QCoreApplication::applicationPid()).arg(++m_serie);
        const std::optional<qint64> propuesto = Proponer();
        c.numero = propuesto.value_or(1);
        c.contadorVisto = ContadorVisto::DePropuesta(Comprobante::LetraB, m_sucursal, propuesto);
        std::optional<GrabacionDudosa> pendiente;
        Intentar([&] {
            const ResultadoGrabacion r = GrabadorComprobante(m_datos).grabar(c, pendiente);
            if (r.dudosa) {
                // Told that it may have been stored: "Confirma" again once the server answers.
                ++m_cifras.dudosos;
                Fallo(r.mensaje);
                pendiente = r.dudosa;
                QThread::msleep(300);
                return false;
            }
            pendiente.reset();
            if (r.grabado) {
                if (r.yaGrabado)
                    ++m_cifras.resueltos;
                Grabado(r.idComprobante, c.numero);
                return true;
            }
            ++m_cifras.rechazos;
            c.numero = r.numeroSiguiente;
            c.contadorVisto = r.contador;
            return false;
        });
    }

    void Reemitir()
    {
        const qint64 vieja = Elegir();
        if (vieja == 0) {
            ++m_cifras.fallas;
            QTextStream(stderr) << "no hay facturas para reemitir\n";
            return;
        }
        PedidoAnulacion pedido;
        pedido.idComprobante = vieja;
        pedido.operacion = PedidoAnulacion::AnulacionYReemision;
        pedido.letra = Comprobante::LetraB;
        pedido.sucursal = m_sucursal;
        const std::optional<qint64> propuesto = Proponer();
        pedido.numero = propuesto.value_or(1);
        pedido.contadorVisto = ContadorVisto::DePropuesta(Comprobante::LetraB, m_sucursal, propuesto);
        std::optional<AnulacionDudosa> pendiente;
        Intentar([&] {
            try {
                if (pendiente) {
                    const AnulacionDudosa dudosa = *pendiente;
                    bool grabada = false;
                    try {
                        grabada = AnulacionFacturas(m_datos).Verificar(dudosa);
                    } catch (const DbError &error) {
                        // Still not known: the window keeps the doubt and its operator
                        // confirms again once the server answers.
                        ++m_cifras.dudosos;
                        Fallo(
                            AnulacionDudosa(dudosa.dudosa(), dudosa.reemision(), error.message()).mensaje());
                        QThread::msleep(300);
                        return false;
                    }
                    if (grabada) {
                        ++m_cifras.resueltos;
                        Reemitido(vieja, dudosa.dudosa().idComprobante, pedido.numero);
                        return true;
                    }
                    pendiente.reset();
                }
                const ResultadoAnulacion r = AnulacionFacturas(m_datos).Grabar(pedido);
                if (!r.grabado) {
                    ++m_cifras.rechazos;
                    pedido.numero = r.numeroSiguiente;
                    pedido.contadorVisto = r.contador;
                    return false;
                }
                Reemitido(vieja, r.reemision ? r.reemision->idComprobante : 0, pedido.numero);
                return true;
            } catch (const AnulacionDudosa &dudosa) {
                ++m_cifras.dudosos;
                Fallo(dudosa.mensaje());
                pendiente = dudosa;
                QThread::msleep(300);
                return false;
            } catch (const ErrorGrabacion &error) {
                if (error.paso() != PasoGrabacion::Vigente)
                    throw;
                // Another station annulled it first: the list is refreshed and another is picked.
                ++m_cifras.rechazos;
                return true;
            }
        });
    }

    const Cifras &cifras() const { return m_cifras; }

private:
    std::optional<qint64> Proponer()
    {
        for (int intento = 0; intento < 100; ++intento) {
            try {
                return Comprobante::SiguienteNumero(m_datos, Comprobante::LetraB, m_sucursal);
            } catch (const DbError &error) {
                Fallo(error.message());
                QThread::msleep(200);
            }
        }
        return std::nullopt;
    }

    // The key of one of the three newest invoices in force that stations stored; 0 when none.
    qint64 Elegir()
    {
        Dataset ultimas(m_datos.Base,
                        {QStringLiteral("select IDCUENTASMOVIMIENTOS from CUENTASMOVIMIENTOS"),
                         QStringLiteral("where CODIGO = 0 and CANCELADA = 0 and IDCUENTASMOVIMIENTOS >= 100"),
                         QStringLiteral("order by IDCUENTASMOVIMIENTOS desc rows 3")});
        for (int intento = 0; intento < 100; ++intento) {
            try {
                ultimas.open();
                if (ultimas.count() > 0) {
                    ultimas.setPosition(QRandomGenerator::global()->bounded(ultimas.count()));
                    return ultimas.field(QStringLiteral("IDCUENTASMOVIMIENTOS")).toLongLong();
                }
            } catch (const DbError &error) {
                Fallo(error.message());
            }
            QThread::msleep(100);
        }
        return 0;
    }

    // Runs the operation until it is done, refused for good or failed; bounded.
    void Intentar(const std::function<bool()> &operacion)
    {
        for (int intento = 0; intento < 100; ++intento) {
            QElapsedTimer reloj;
            reloj.start();
            QString texto;
            try {
                const bool terminado = operacion();
                Esperado(reloj.elapsed());
                if (terminado)
                    return;
                continue;
            } catch (const ErrorGrabacion &error) {
                texto = error.texto();
            } catch (const DbError &error) {
                texto = error.message();
            }
            Esperado(reloj.elapsed());
            Fallo(texto);
            if (!SeRepite(texto)) {
                QTextStream(stderr) << texto << '\n';
                return;
            }
            QThread::msleep(200);
        }
        QTextStream(stderr) << "sin grabar despues de 100 intentos\n";
    }

    // A failure the operator saw.
    void Fallo(const QString &texto)
    {
        ++m_cifras.fallas;
        m_salida << "FALLA " << QString(texto).replace(QLatin1Char('\n'), QLatin1String(" / ")) << Qt::endl;
    }

    void Esperado(qint64 ms) { m_cifras.esperaMaxima = std::max(m_cifras.esperaMaxima, ms); }

    void Grabado(qint64 clave, qint64 numero)
    {
        ++m_cifras.hechos;
        m_salida << "GRABADO " << clave << ' ' << Comprobante::NumeroAlmacenado(m_sucursal, numero)
                 << Qt::endl;
    }

    void Reemitido(qint64 vieja, qint64 nueva, qint64 numero)
    {
        ++m_cifras.hechos;
        m_salida << "REEMITIDO " << vieja << ' ' << nueva << ' '
                 << Comprobante::NumeroAlmacenado(m_sucursal, numero) << Qt::endl;
    }

    TmFacturacion &m_datos;
    qint64 m_sucursal;
    QTextStream &m_salida;
    Cifras m_cifras;
    int m_serie = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    // The amounts travel as texts with the regional decimal comma, as at the counter.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QTextStream salida(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 5 || args.size() > 6 ||
        (args[4] != QLatin1String("grabar") && args[4] != QLatin1String("reemitir"))) {
        QTextStream(stderr) << "uso: estacion_prueba CARPETA COMPROBANTES SUCURSAL grabar|reemitir [PAUSA]\n";
        return 2;
    }
    const int cantidad = args[2].toInt();
    const unsigned long pausa = args.size() == 6 ? args[5].toULong() : 0;
    const bool reemite = args[4] == QLatin1String("reemitir");

    TmFacturacion datos;
    QString errorDeConexion;
    QObject::connect(&datos, &TmFacturacion::errorConexion, &datos,
                     [&errorDeConexion](const QString &texto) { errorDeConexion = texto; });
    datos.DataModuleCreate(args[1]);
    if (!errorDeConexion.isEmpty()) {
        QTextStream(stderr) << "sin conexion: " << errorDeConexion << '\n';
        return 1;
    }

    Estacion estacion(datos, args[3].toLongLong(), salida);
    for (int i = 0; i < cantidad; ++i) {
        if (pausa > 0 && i > 0)
            QThread::msleep(pausa);
        if (reemite)
            estacion.Reemitir();
        else
            estacion.Grabar();
    }
    const Cifras &c = estacion.cifras();
    salida << "CIFRAS hechos=" << c.hechos << " rechazos=" << c.rechazos << " fallas=" << c.fallas
           << " dudosos=" << c.dudosos << " resueltos=" << c.resueltos << " espera_max_ms=" << c.esperaMaxima
           << Qt::endl;
    return 0;
}
