// The authorizer service of a server's installation, against a Firebird server of the
// test's own and the local stand-in of ARCA: stations (processes) store electronic
// vouchers and wait while the service authorizes them, the service is killed in the
// middle of a request and started again, and in the end every voucher is authorized
// exactly once, none is lost and no number is used twice. Then a station's bounded
// wait while the service is stopped, what the service refuses to start with, and the
// embedded single station that keeps authorizing its own.
#include "AjustesElectronicos.h"
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "ComprobantesPendientes.h"
#include "DatabaseTestMain.h"
#include "ElectronicaDePrueba.h"
#include "EstadoAutorizador.h"
#include "IniFile.h"
#include "ServidorDePrueba.h"
#include "TestDatabase.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using Estado = ResultadoElectronico::Estado;

constexpr int PuntoDeVenta = 5;
constexpr int Tipo = TipoComprobanteFiscal::FacturaB;

QString Programa(const QString &nombre)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(nombre);
}

} // namespace

class TestAutorizador : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void jornadaConElAutorizadorMatado();
    void esperaAcotadaConElAutorizadorDetenido();
    void noArrancaMalConfigurado_data();
    void noArrancaMalConfigurado();
    void estacionEmbebidaAutorizaSola();

private:
    // The service's folder: the server's Inicial.Ini and Credenciales.ini, and its
    // Electronica.ini with the stand-in's certificate and a copy of the key with `modo`.
    QString CarpetaAutorizador(QFileDevice::Permissions modo = QFileDevice::ReadOwner |
                                                               QFileDevice::WriteOwner);
    QProcess *Autorizador(const QString &carpeta);
    // Ends the service with SIGTERM, as systemd stops it: cleanly, with 0.
    void Detener(QProcess *autorizador);
    QVariant Escalar(const QString &sql) const { return m_servidor->escalar(sql); }
    void Ejecutar(const QString &sql) const;
    std::unique_ptr<TmFacturacion> Conectar() const;

    std::unique_ptr<ServidorDePrueba> m_servidor;
    ArcaSimulado m_arca;
    QTemporaryDir m_carpetas;
    int m_carpetasHechas = 0;
    std::vector<std::unique_ptr<QProcess>> m_procesos;
};

void TestAutorizador::initTestCase()
{
    if (!ServidorDePrueba::instalado())
        QSKIP("Firebird's server (package firebird3.0-server) is not installed");
    m_servidor = std::make_unique<ServidorDePrueba>();
    QString salida;
    QVERIFY2(m_servidor->iniciar(&salida), qPrintable(salida));
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
    Ejecutar(QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS, "
                            "AUTORIZADOR, ESPERA_AUTORIZADOR_MS) values (1, %1, 1, '%2', 6000, 1, 3000)")
                 .arg(ArcaSimulado::cuit())
                 .arg(PuntoDeVenta));
}

void TestAutorizador::cleanup()
{
    for (auto &p : m_procesos) {
        p->kill();
        p->waitForFinished(5000);
    }
    m_procesos.clear();
    m_arca.desarmar();
}

void TestAutorizador::Ejecutar(const QString &sql) const
{
    QSqlDatabase base = ServidorDePrueba::conexion();
    base.transaction();
    QSqlQuery q(base);
    QVERIFY2(q.exec(sql), qPrintable(sql));
    base.commit();
}

std::unique_ptr<TmFacturacion> TestAutorizador::Conectar() const
{
    auto datos = std::make_unique<TmFacturacion>();
    datos->LeerArticulosAlNecesitarlos();
    datos->DataModuleCreate(m_servidor->carpeta());
    return datos;
}

QString TestAutorizador::CarpetaAutorizador(QFileDevice::Permissions modo)
{
    const QString carpeta = QDir(m_carpetas.path()).filePath(QString::number(++m_carpetasHechas));
    QDir().mkpath(carpeta);
    for (const QString &archivo : {QStringLiteral("Inicial.Ini"), QStringLiteral("Credenciales.ini")}) {
        const QString copia = QDir(carpeta).filePath(archivo);
        QFile::copy(QDir(m_servidor->carpeta()).filePath(archivo), copia);
        QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString clave = QDir(carpeta).filePath(QStringLiteral("servicio.key"));
    QFile::copy(m_arca.claveContribuyente(), clave);
    QFile::setPermissions(clave, modo);
    IniFile ini(QDir(carpeta).filePath(AjustesElectronicos::Archivo));
    const QString s = QStringLiteral("Electronica");
    ini.writeString(s, QStringLiteral("Certificado"), m_arca.certificadoContribuyente());
    ini.writeString(s, QStringLiteral("Clave"), clave);
    ini.writeString(s, QStringLiteral("AutoridadesAdicionales"), m_arca.certificadoCa());
    const QUrl url(m_arca.urlWsfe());
    ini.writeString(s, QStringLiteral("ServiciosSimulados"),
                    url.scheme() + QStringLiteral("://") + url.authority());
    ini.save();
    return carpeta;
}

QProcess *TestAutorizador::Autorizador(const QString &carpeta)
{
    auto p = std::make_unique<QProcess>();
    p->start(Programa(QStringLiteral("Autorizador")), {QStringLiteral("--carpeta"), carpeta});
    m_procesos.push_back(std::move(p));
    return m_procesos.back().get();
}

void TestAutorizador::Detener(QProcess *autorizador)
{
    ::kill(static_cast<pid_t>(autorizador->processId()), SIGTERM);
    QVERIFY(autorizador->waitForFinished(30000));
    QCOMPARE(autorizador->exitStatus(), QProcess::NormalExit);
    QVERIFY2(autorizador->exitCode() == 0, autorizador->readAllStandardError().constData());
    QVERIFY(!Escalar(QStringLiteral("select DETENIDO from ELECTRONICA_AUTORIZADOR")).isNull());
}

// A day of three stations through the service; it is killed (SIGKILL) while ARCA
// holds a request's answer, and started again.
void TestAutorizador::jornadaConElAutorizadorMatado()
{
    const qint64 antes = m_arca.ultimoNumero(PuntoDeVenta, Tipo);
    const QString carpeta = CarpetaAutorizador();
    QProcess *primero = Autorizador(carpeta);
    QVERIFY(primero->waitForStarted(10000));
    constexpr int Estaciones = 3;
    constexpr int PorEstacion = 5;
    std::vector<QProcess *> estaciones;
    for (int i = 0; i < Estaciones; ++i) {
        QProcess *p = m_procesos.emplace_back(std::make_unique<QProcess>()).get();
        p->start(Programa(QStringLiteral("electronica_prueba")),
                 {m_servidor->carpeta(), QStringLiteral("grabar"), QString::number(PuntoDeVenta),
                  QString::number(PorEstacion)});
        estaciones.push_back(p);
    }
    QVERIFY(QTest::qWaitFor([&] { return m_arca.ultimoNumero(PuntoDeVenta, Tipo) >= antes + 4; }, 60000));

    // ARCA authorizes the next one and holds its answer: the service dies waiting for it.
    QVERIFY(m_arca.armar(QStringLiteral("respuesta_tardia"), 4000));
    // Once the fault is taken, that request's voucher is sending and its answer 4 s away.
    QVERIFY(QTest::qWaitFor(
        [&] { return m_arca.estado().value(QStringLiteral("falla")).toString().isEmpty(); }, 30000));
    QTest::qWait(300);
    primero->kill();
    QVERIFY(primero->waitForFinished(10000));
    QCOMPARE(Escalar(QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS where ESTADO in (2, 5)"))
                 .toInt(),
             1);

    // Its heartbeat stopped: once the silence is long, a station reads so.
    Ejecutar(QStringLiteral("update ELECTRONICA_AUTORIZADOR set LATIDO = dateadd(-200 second to "
                            "current_timestamp)"));
    {
        const SaludAutorizador salud = EstadoAutorizador(*Conectar()).Leer();
        QCOMPARE(salud.estado, SaludAutorizador::Estado::SinLatido);
        QVERIFY2(salud.texto.contains(QLatin1String("no da senales desde hace")), qPrintable(salud.texto));
    }
    QTest::qWait(1000);
    m_arca.desarmar();

    QProcess *segundo = Autorizador(carpeta);
    QVERIFY(segundo->waitForStarted(10000));
    QSet<qint64> grabados;
    int rechazados = 0;
    for (QProcess *p : estaciones) {
        QVERIFY2(p->waitForFinished(120000), "a station did not end");
        QCOMPARE(p->exitCode(), 0);
        for (const QByteArray &linea : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> partes = linea.split(' ');
            if (partes.value(0) == "GRABADO")
                grabados.insert(partes.value(1).toLongLong());
            else if (partes.value(0) == "RESULTADO" && partes.value(2) == "rechazado")
                ++rechazados;
        }
    }
    // What the stations left pending is the service's to finish.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return Escalar(QStringLiteral(
                               "select count(*) from COMPROBANTES_ELECTRONICOS where ESTADO in (1, 2, 5)"))
                       .toInt() == 0;
        },
        60000));
    Detener(segundo);
    {
        const SaludAutorizador salud = EstadoAutorizador(*Conectar()).Leer();
        QCOMPARE(salud.estado, SaludAutorizador::Estado::Detenido);
        QVERIFY2(salud.texto.contains(QLatin1String("esta detenido desde")), qPrintable(salud.texto));
    }

    // At ARCA: each number of the day once, each authorized once, each this database's.
    int autorizadosAlla = 0;
    int duplicados = 0;
    int intentos = 0;
    QSet<qint64> numeros;
    for (const QJsonValue &v : m_arca.estado().value(QStringLiteral("comprobantes")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c[QStringLiteral("ptoVta")].toInt() != PuntoDeVenta ||
            c[QStringLiteral("cbteTipo")].toInt() != Tipo || c[QStringLiteral("numero")].toInteger() <= antes)
            continue;
        ++autorizadosAlla;
        intentos += c[QStringLiteral("solicitudes")].toInt();
        if (c[QStringLiteral("autorizaciones")].toInt() != 1)
            ++duplicados;
        const qint64 numero = c[QStringLiteral("numero")].toInteger();
        const QString cae =
            Escalar(QStringLiteral(
                        "select CAE from COMPROBANTES_ELECTRONICOS where PTOVTA = %1 and CBTETIPO = %2 "
                        "and NUMERO = %3 and ESTADO = 3")
                        .arg(PuntoDeVenta)
                        .arg(Tipo)
                        .arg(numero))
                .toString();
        QCOMPARE(cae, c[QStringLiteral("cae")].toString());
        numeros.insert(numero);
    }
    int perdidos = 0;
    for (const qint64 id : grabados)
        if (Escalar(
                QStringLiteral("select ESTADO from COMPROBANTES_ELECTRONICOS where IDCUENTASMOVIMIENTOS = %1")
                    .arg(id))
                .toInt() != 3)
            ++perdidos;
    const int inciertos =
        Escalar(QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS where ESTADO in (2, 5)"))
            .toInt();
    const int repetidosAca =
        Escalar(QStringLiteral("select count(*) from (select NUMERO from "
                               "COMPROBANTES_ELECTRONICOS where ESTADO = 3 group by PTOVTA, "
                               "CBTETIPO, NUMERO having count(*) > 1)"))
            .toInt();
    qInfo("CIFRAS autorizador: estaciones=%d intentos=%d autorizados=%d rechazados=%d inciertos_restantes=%d "
          "duplicados=%d perdidos=%d",
          Estaciones, intentos, autorizadosAlla, rechazados, inciertos, duplicados + repetidosAca, perdidos);
    QCOMPARE(grabados.size(), qsizetype(Estaciones * PorEstacion));
    QCOMPARE(autorizadosAlla, Estaciones * PorEstacion);
    QCOMPARE(numeros.size(), qsizetype(autorizadosAlla));
    QCOMPARE(m_arca.ultimoNumero(PuntoDeVenta, Tipo), antes + Estaciones * PorEstacion);
    QCOMPARE(duplicados + repetidosAca, 0);
    QCOMPARE(perdidos, 0);
    QCOMPARE(inciertos, 0);
    QCOMPARE(rechazados, 0);
}

// With the service stopped a station waits no longer than its bound: the voucher
// stays pending, and the message says the service has it and that it is stopped.
// Once it runs again the station's retry finds it authorized and to be printed.
void TestAutorizador::esperaAcotadaConElAutorizadorDetenido()
{
    QProcess *autorizador = Autorizador(CarpetaAutorizador());
    QVERIFY(QTest::qWaitFor(
        [&] {
            return Escalar(
                       QStringLiteral("select count(*) from ELECTRONICA_AUTORIZADOR where DETENIDO is null"))
                       .toInt() == 1;
        },
        30000));
    Detener(autorizador);
    Ejecutar(QStringLiteral("update ELECTRONICA set ESPERA_AUTORIZADOR_MS = 1500"));

    const std::unique_ptr<TmFacturacion> datos = Conectar();
    const LecturaAjustes lectura = AjustesElectronicos::Leer(*datos, m_servidor->carpeta());
    QVERIFY(lectura.ajustes);
    // No certificate or key at the station: it sends nothing.
    QVERIFY(lectura.ajustes->porAutorizador);
    QVERIFY2(lectura.ajustes->problema.isEmpty(), qPrintable(lectura.ajustes->problema));
    QCOMPARE(lectura.ajustes->esperaAutorizadorMs, 1500);
    AutorizacionElectronica estacion(*datos, *lectura.ajustes);
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(PuntoDeVenta);
    const ResultadoGrabacion grabado = estacion.grabar(c.datos, c.electronico);
    QVERIFY2(grabado.grabado, qPrintable(grabado.mensaje));
    QStringList pasos;
    const ResultadoElectronico r =
        estacion.autorizar(grabado.idComprobante, [&](const QString &paso) { pasos << paso; });
    QCOMPARE(r.estado, Estado::Pendiente);
    QVERIFY2(r.mensaje.contains(QLatin1String("la tiene el autorizador")), qPrintable(r.mensaje));
    QVERIFY2(r.mensaje.contains(QLatin1String("esta detenido desde")), qPrintable(r.mensaje));
    QVERIFY(!pasos.isEmpty());
    QVERIFY2(pasos.first().startsWith(QLatin1String("Esperando la autorizacion...")),
             qPrintable(pasos.first()));
    QCOMPARE(estacion.fila(grabado.idComprobante)->estado, EstadoFiscal::Listo);
    // The pending list's summary says it too, as an error to see to.
    const QList<LineaResumen> resumen = ComprobantesPendientes(*datos, estacion).Resumen();
    QVERIFY(std::any_of(resumen.cbegin(), resumen.cend(), [](const LineaResumen &l) {
        return l.nivel == LineaResumen::Nivel::Error &&
               l.texto.contains(QLatin1String("esta detenido desde"));
    }));
    // F9 only reads while the service has them: nothing is sent from here.
    const QList<ResultadoElectronico> f9 = estacion.reintentarPendientes();
    QCOMPARE(f9.size(), qsizetype(1));
    QVERIFY2(f9.first().mensaje.contains(QLatin1String("la tiene el autorizador")),
             qPrintable(f9.first().mensaje));

    autorizador = Autorizador(CarpetaAutorizador());
    ResultadoElectronico despues;
    QVERIFY(QTest::qWaitFor(
        [&] {
            despues = estacion.reintentar(grabado.idComprobante);
            return despues.estado == Estado::Autorizado;
        },
        60000));
    QVERIFY(!despues.cae.isEmpty());
    QList<qint64> sinImprimir;
    for (const FilaFiscal &f : estacion.sinImprimir())
        sinImprimir << f.idComprobante;
    QVERIFY(sinImprimir.contains(grabado.idComprobante));
    QVERIFY(estacion.tomarParaImprimir(grabado.idComprobante));
    Detener(autorizador);
    Ejecutar(QStringLiteral("update ELECTRONICA set ESPERA_AUTORIZADOR_MS = 3000"));
}

void TestAutorizador::noArrancaMalConfigurado_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("clave legible por el grupo") << "clave640"
                                                << "legible solo por el (chown";
    QTest::newRow("instalacion sin autorizador") << "sinautorizador"
                                                 << "no usa el autorizador";
    QTest::newRow("base embebida") << "embebida"
                                   << "trabaja contra un servidor Firebird";
}

void TestAutorizador::noArrancaMalConfigurado()
{
    QFETCH(QString, caso);
    QFETCH(QString, esperado);
    const QString carpeta =
        caso == QLatin1String("clave640")
            ? CarpetaAutorizador(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup)
            : CarpetaAutorizador();
    if (caso == QLatin1String("sinautorizador"))
        Ejecutar(QStringLiteral("update ELECTRONICA set AUTORIZADOR = 0"));
    if (caso == QLatin1String("embebida")) {
        IniFile ini(QDir(carpeta).filePath(QStringLiteral("Inicial.Ini")));
        ini.writeString(QStringLiteral("Servidor"), QStringLiteral("Host"), QString());
        QVERIFY(ini.save());
    }
    QProcess *autorizador = Autorizador(carpeta);
    const bool termino = autorizador->waitForFinished(30000);
    if (caso == QLatin1String("sinautorizador"))
        Ejecutar(QStringLiteral("update ELECTRONICA set AUTORIZADOR = 1"));
    QVERIFY(termino);
    // Not restarted by systemd until the administrator mends it.
    QCOMPARE(autorizador->exitCode(), 3);
    const QString error = QString::fromLocal8Bit(autorizador->readAllStandardError());
    QVERIFY2(error.contains(esperado), qPrintable(error));
    // The key's path is never said.
    QVERIFY2(!error.contains(QLatin1String("servicio.key")), qPrintable(error));
}

// The embedded single station has no service beside it: it authorizes its own
// vouchers whatever the database's row says.
void TestAutorizador::estacionEmbebidaAutorizaSola()
{
    TestDatabase base;
    QVERIFY(base.isValid());
    base.writeInicial();
    base.exec(QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, AUTORIZADOR) "
                             "values (1, %1, 1, '3', 1)")
                  .arg(ArcaSimulado::cuit()));
    const std::unique_ptr<TmFacturacion> datos = base.connect();
    const LecturaAjustes lectura = AjustesElectronicos::Leer(*datos, base.folder());
    QVERIFY(lectura.ajustes);
    QVERIFY(!lectura.ajustes->porAutorizador);
    // ... and so it needs its own certificate and key.
    QVERIFY2(lectura.ajustes->problema.contains(QLatin1String("falta Electronica.ini")),
             qPrintable(lectura.ajustes->problema));
}

FACTURACION_DATABASE_TEST_MAIN(TestAutorizador)
#include "tst_autorizador.moc"
