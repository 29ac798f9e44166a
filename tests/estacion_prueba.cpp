// One station of the multi-station tests: it connects as the programs do (Inicial.Ini
// and Credenciales.ini of a folder) and stores vouchers of letter B in one branch
// through the real store, as an operator would: the number proposed from the counter,
// and after a refusal the number the refusal proposes. Each stored voucher is written
// to the standard output as "GRABADO <key> <number>", then one line of figures.
//
//   estacion_prueba CARPETA COMPROBANTES SUCURSAL
#include "Comprobante.h"
#include "ErrorGrabacion.h"
#include "GrabadorComprobante.h"
#include "ResultadoGrabacion.h"
#include "TmFacturacion.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTextStream>

namespace {

LineaComprobante linea(const QString &cantidad, const QString &codigo, const QString &detalle,
                       const QString &importe, const QString &id)
{
    return {cantidad, codigo, detalle, importe, id};
}

// A C.Final customer of the test data with two article lines.
DatosComprobante comprobante(qint64 sucursal)
{
    DatosComprobante c;
    c.idCuenta = 2;
    c.razonSocial = QStringLiteral("GALLO HNOS");
    c.categoriaIVA = 3;
    c.tipoComprobante = 1;
    c.letra = Comprobante::LetraB;
    c.sucursal = sucursal;
    c.fecha = QDate::currentDate();
    c.subTotal = QStringLiteral("40,00");
    c.descuento = QStringLiteral("0,00");
    c.recargo = QStringLiteral("0,00");
    c.iva1 = QStringLiteral("0,00");
    c.iva2 = QStringLiteral("0,00");
    c.total = QStringLiteral("40,00");
    c.lineas = {linea(QStringLiteral("    3"), QStringLiteral("1001"), QStringLiteral("TORNILLO 3/8"),
                      QStringLiteral("     30,00"), QStringLiteral("1")),
                linea(QStringLiteral("    4"), QStringLiteral("1002"), QStringLiteral("TUERCA 3/8"),
                      QStringLiteral("     10,00"), QStringLiteral("2"))};
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacion(argc, argv);
    // The amounts travel as texts with the regional decimal comma, as at the counter.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QTextStream salida(stdout);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "uso: estacion_prueba CARPETA COMPROBANTES SUCURSAL\n";
        return 2;
    }
    const int cantidad = args[2].toInt();
    const qint64 sucursal = args[3].toLongLong();

    TmFacturacion datos;
    QString errorDeConexion;
    QObject::connect(&datos, &TmFacturacion::errorConexion, &datos,
                     [&errorDeConexion](const QString &texto) { errorDeConexion = texto; });
    datos.DataModuleCreate(args[1]);
    if (!errorDeConexion.isEmpty()) {
        QTextStream(stderr) << "sin conexion: " << errorDeConexion << '\n';
        return 1;
    }

    int grabados = 0;
    int rechazos = 0;
    int fallas = 0;
    qint64 esperaMaxima = 0;
    for (int i = 0; i < cantidad; ++i) {
        DatosComprobante c = comprobante(sucursal);
        // The proposal as leaving the branch field makes it.
        const std::optional<qint64> propuesto =
            Comprobante::SiguienteNumero(datos, Comprobante::LetraB, sucursal);
        c.numero = propuesto.value_or(1);
        c.contadorVisto = ContadorVisto::DePropuesta(Comprobante::LetraB, sucursal, propuesto);
        // The operator confirms again with the number each refusal proposes; bounded.
        for (int intento = 0; intento < 100; ++intento) {
            QElapsedTimer reloj;
            reloj.start();
            try {
                const ResultadoGrabacion r = GrabadorComprobante(datos).grabar(c);
                esperaMaxima = std::max(esperaMaxima, reloj.elapsed());
                if (r.grabado) {
                    ++grabados;
                    salida << "GRABADO " << r.idComprobante << ' '
                           << Comprobante::NumeroAlmacenado(sucursal, c.numero) << '\n';
                    break;
                }
                ++rechazos;
                c.numero = r.numeroSiguiente;
                c.contadorVisto = r.contador;
            } catch (const ErrorGrabacion &error) {
                esperaMaxima = std::max(esperaMaxima, reloj.elapsed());
                ++fallas;
                QTextStream(stderr) << error.mensaje() << ": " << error.detalle() << '\n';
                break;
            }
        }
    }
    salida << "CIFRAS grabados=" << grabados << " rechazos=" << rechazos << " fallas=" << fallas
           << " espera_max_ms=" << esperaMaxima << '\n';
    return 0;
}
