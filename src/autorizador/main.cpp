// The authorizer service: sends every electronic voucher of a server's installation
// to ARCA, for stations that store them and wait. Run by systemd as its own user.
//
//   Autorizador [--carpeta CARPETA]
//
// CARPETA holds its Inicial.Ini and Credenciales.ini (the server and the database
// user, as a station's) and its Electronica.ini (the certificate and the private key,
// the key readable by this user alone). It ends with 0 on SIGTERM, SIGINT or SIGHUP,
// 1 when the database cannot be reached (systemd starts it again), 3 when its
// settings are wrong (not restarted until the administrator mends them).
#include "AjustesElectronicos.h"
#include "Autorizador.h"
#include "DbError.h"
#include "EstadoAutorizador.h"
#include "TmFacturacion.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <QCoreApplication>
#include <QLocale>

namespace {

bool terminar = false;

sigset_t Senales()
{
    sigset_t senales;
    sigemptyset(&senales);
    for (const int senal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&senales, senal);
    return senales;
}

// The signals stay blocked in every thread from the start, so that none runs a
// handler (the database client installs its own when it attaches): they wait pending
// until the loop looks, between two vouchers or during a pause.
bool Terminar()
{
    if (!terminar) {
        const sigset_t senales = Senales();
        const timespec ahora{0, 0};
        terminar = ::sigtimedwait(&senales, nullptr, &ahora) > 0;
    }
    return terminar;
}

int Falla(const QString &texto, int codigo)
{
    std::fprintf(stderr, "%s\n", texto.toLocal8Bit().constData());
    return codigo;
}

constexpr int SinBase = 1;
constexpr int MalConfigurado = 3;

} // namespace

int main(int argc, char **argv)
{
    // Before any thread exists, so that every thread inherits it.
    const sigset_t senales = Senales();
    ::pthread_sigmask(SIG_BLOCK, &senales, nullptr);
    QCoreApplication aplicacion(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QStringList argumentos = QCoreApplication::arguments();
    QString carpeta = QStringLiteral(FACTURACION_CARPETA_AUTORIZADOR);
    if (argumentos.size() == 3 && argumentos[1] == QLatin1String("--carpeta"))
        carpeta = argumentos[2];
    else if (argumentos.size() != 1)
        return Falla(QStringLiteral("uso: Autorizador [--carpeta CARPETA]"), 2);

    TmFacturacion datos;
    QString errorDeConexion;
    QObject::connect(&datos, &TmFacturacion::errorConexion, &datos,
                     [&errorDeConexion](const QString &texto) { errorDeConexion = texto; });
    QObject::connect(&datos, &TmFacturacion::aviso, &datos,
                     [](const QString &texto) { qWarning("%s", qUtf8Printable(texto)); });
    datos.LeerArticulosAlNecesitarlos();
    datos.DataModuleCreate(carpeta);
    if (!errorDeConexion.isEmpty())
        return Falla(QStringLiteral("El autorizador no pudo conectarse a la base de datos: ") +
                         errorDeConexion,
                     SinBase);
    if (datos.Configuracion().host.isEmpty())
        return Falla(
            QStringLiteral("El autorizador trabaja contra un servidor Firebird (Host= de Inicial.Ini en %1); "
                           "la estacion unica con la base embebida autoriza sus propios comprobantes.")
                .arg(carpeta),
            MalConfigurado);
    try {
        const LecturaAjustes lectura =
            AjustesElectronicos::Leer(datos, carpeta, AjustesElectronicos::Lector::Autorizador);
        if (!lectura.aviso.isEmpty())
            qWarning("%s", qUtf8Printable(lectura.aviso));
        if (!lectura.ajustes)
            return Falla(
                QStringLiteral("La base de datos no tiene la factura electronica activada (la fila de "
                               "ELECTRONICA): no hay nada que autorizar."),
                MalConfigurado);
        if (!lectura.ajustes->problema.isEmpty())
            return Falla(QStringLiteral("El autorizador no puede empezar. ") + lectura.ajustes->problema,
                         MalConfigurado);
        if (const SaludAutorizador salud = EstadoAutorizador(datos).Leer();
            salud.estado == SaludAutorizador::Estado::SinTabla)
            return Falla(salud.texto, MalConfigurado);
        Autorizador autorizador(datos, *lectura.ajustes);
        autorizador.Ejecutar(Terminar);
    } catch (const DbError &error) {
        return Falla(QStringLiteral("El autorizador perdio la base de datos: ") + error.message(), SinBase);
    }
    return 0;
}
