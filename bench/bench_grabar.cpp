// Time to store a voucher of 10 lines on a fresh embedded database (forced writes
// as created), for a chosen customer and for a new one.
//   bench_grabar [N]        N vouchers of each kind, 200 by default
#include "CarpetaPrograma.h"
#include "ComprobanteDeMedicion.h"
#include "EmbeddedEngine.h"
#include "GrabadorComprobante.h"
#include "TmFacturacion.h"

#include <algorithm>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

namespace {

void informar(const char *titulo, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double suma = 0;
    for (double x : ms)
        suma += x;
    const auto percentil = [&ms](double p) {
        return ms[static_cast<std::size_t>(p * double(ms.size() - 1))];
    };
    std::printf("%-28s n=%zu  mean %.2f ms  median %.2f ms  p95 %.2f ms  max %.2f ms  (%.0f vouchers/s)\n",
                titulo, ms.size(), suma / double(ms.size()), percentil(0.5), percentil(0.95), ms.back(),
                1000.0 * double(ms.size()) / suma);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    const int n = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;
    prepareEmbeddedEngine(CarpetaPrograma());

    QTemporaryDir carpeta;
    const QString base = carpeta.filePath(QStringLiteral("medicion.fdb"));
    QProcess crear;
    crear.setProcessChannelMode(QProcess::ForwardedChannels);
    crear.start(
        QStringLiteral(FACTURACION_SOURCE_DIR "/scripts/crear-base.sh"),
        {base, QStringLiteral("--datos"), QStringLiteral(FACTURACION_SOURCE_DIR "/tests/datos-prueba.sql")});
    if (!crear.waitForFinished(300000) || crear.exitCode() != 0) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(base));
        return 1;
    }
    QFile ini(carpeta.filePath(QStringLiteral("Inicial.Ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[Servidor]\r\nMonitor=0\r\nBase=" + base.toUtf8() + "\r\n");
    ini.close();

    TmFacturacion datos;
    datos.DataModuleCreate(carpeta.path());
    if (!datos.MensajeError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(datos.MensajeError()));
        return 1;
    }
    GrabadorComprobante grabador(datos);
    qint64 numero = 42;
    QElapsedTimer reloj;
    for (bool nuevo : {false, true}) {
        std::vector<double> tiempos;
        for (int i = 0; i < n; ++i) {
            const ComprobanteEnEdicion c = ComprobanteDeMedicion(numero++, 10, nuevo);
            reloj.start();
            if (!grabador.grabar(c).grabado) {
                std::fprintf(stderr, "number %lld taken\n", static_cast<long long>(c.numero));
                return 1;
            }
            tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
        informar(nuevo ? "new customer, 10 lines" : "chosen customer, 10 lines", tiempos);
    }
    return 0;
}
