// Several stations on one Firebird server of our own (loopback, a database user that
// is not SYSDBA): station processes store vouchers of one letter and branch at the
// same time through the real store. Afterwards the database must hold every voucher
// reported stored, whole, no number twice in the series, nothing that was not
// reported, and the counter at the highest number issued.
#include "Aplicacion.h"
#include "Comprobante.h"
#include "ErrorGrabacion.h"
#include "GrabadorComprobante.h"
#include "ResultadoGrabacion.h"
#include "TestMain.h"
#include "TmFacturacion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

class TestEstaciones : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void estacionesGrabanALaVez();
    void contadorRetenidoPorOtraEstacion();
    void servidorReiniciado();

private:
    QVariant escalar(const QString &sql);
    QString clave() const;

    QTemporaryDir m_carpeta;
    int m_puerto = 0;
    bool m_iniciado = false;
};

namespace {

const QString Script = QStringLiteral(FACTURACION_SOURCE_DIR "/scripts/servidor-prueba.sh");

bool correr(const QStringList &argumentos, int milisegundos, QString *salida = nullptr)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(Script, argumentos);
    const bool termino = proceso.waitForFinished(milisegundos);
    if (!termino)
        proceso.kill();
    if (salida)
        *salida = QString::fromLocal8Bit(proceso.readAll());
    return termino && proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
}

// A one-line cash invoice of letter B, branch 1, numbered after the counter as this
// window proposed it.
DatosComprobante comprobante(qint64 contador)
{
    DatosComprobante c;
    c.idCuenta = 2;
    c.razonSocial = QStringLiteral("GALLO HNOS");
    c.categoriaIVA = 3;
    c.letra = Comprobante::LetraB;
    c.sucursal = 1;
    c.numero = contador + 1;
    c.contadorVisto = ContadorVisto{Comprobante::LetraB, 1, contador};
    c.fecha = QDate::currentDate();
    for (QString *total : {&c.subTotal, &c.total})
        *total = QStringLiteral("10,00");
    for (QString *cero : {&c.descuento, &c.recargo, &c.iva1, &c.iva2})
        *cero = QStringLiteral("0,00");
    c.lineas = {{QStringLiteral("    1"), QStringLiteral("1001"), QStringLiteral("TORNILLO 3/8"),
                 QStringLiteral("     10,00"), QStringLiteral("1")}};
    return c;
}

} // namespace

void TestEstaciones::initTestCase()
{
    if (!QFile::exists(QStringLiteral("/usr/sbin/firebird")))
        QSKIP("Firebird's server (package firebird3.0-server) is not installed");
    QVERIFY(m_carpeta.isValid());
    m_puerto = 31000 + static_cast<int>(QCoreApplication::applicationPid() % 1000);
    QString salida;
    m_iniciado =
        correr({QStringLiteral("iniciar"), m_carpeta.path(), QString::number(m_puerto),
                QStringLiteral("--datos"), QStringLiteral(FACTURACION_SOURCE_DIR "/tests/datos-prueba.sql")},
               60000, &salida);
    QVERIFY2(m_iniciado, qPrintable(salida));
    QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("servidor"));
    base.setHostName(QStringLiteral("127.0.0.1"));
    base.setPort(m_puerto);
    base.setDatabaseName(QDir(m_carpeta.path()).filePath(QStringLiteral("distribuidora.fdb")));
    base.setUserName(QStringLiteral("CAJERO"));
    base.setPassword(clave());
    QVERIFY2(base.open(), qPrintable(base.lastError().text()));
}

void TestEstaciones::cleanupTestCase()
{
    QSqlDatabase::database(QStringLiteral("servidor"), false).close();
    QSqlDatabase::removeDatabase(QStringLiteral("servidor"));
    if (m_iniciado)
        correr({QStringLiteral("detener"), m_carpeta.path()}, 30000);
}

QString TestEstaciones::clave() const
{
    QFile archivo(QDir(m_carpeta.path()).filePath(QStringLiteral("Credenciales.ini")));
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression linea(QStringLiteral("^Clave=(.*)$"), QRegularExpression::MultilineOption);
    return linea.match(QString::fromUtf8(archivo.readAll()).remove(QLatin1Char('\r'))).captured(1);
}

QVariant TestEstaciones::escalar(const QString &sql)
{
    QSqlDatabase base = QSqlDatabase::database(QStringLiteral("servidor"));
    base.transaction();
    QSqlQuery consulta(base);
    QVariant valor;
    if (consulta.exec(sql) && consulta.next())
        valor = consulta.value(0);
    else
        qWarning("%s: %s", qPrintable(sql), qPrintable(consulta.lastError().text()));
    consulta.finish();
    base.commit();
    return valor;
}

void TestEstaciones::estacionesGrabanALaVez()
{
    constexpr int Estaciones = 4;
    constexpr int PorEstacion = 25;
    const QString estacion = QCoreApplication::applicationDirPath() + QStringLiteral("/estacion_prueba");
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < Estaciones; ++i) {
        auto proceso = std::make_unique<QProcess>();
        proceso->start(estacion, {m_carpeta.path(), QString::number(PorEstacion), QStringLiteral("1")});
        procesos.push_back(std::move(proceso));
    }
    QMap<qint64, QString> reportados;
    QStringList repetidosEnReporte;
    int rechazos = 0;
    int fallas = 0;
    qint64 esperaMaxima = 0;
    const QRegularExpression cifras(
        QStringLiteral("CIFRAS grabados=(\\d+) rechazos=(\\d+) fallas=(\\d+) espera_max_ms=(\\d+)"));
    for (auto &proceso : procesos) {
        if (!proceso->waitForFinished(180000)) {
            for (auto &otro : procesos)
                otro->kill();
            QFAIL("a station did not end");
        }
        QCOMPARE(proceso->exitCode(), 0);
        const QString salida = QString::fromLocal8Bit(proceso->readAllStandardOutput());
        for (const QString &linea : salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList partes = linea.split(QLatin1Char(' '));
            if (partes.value(0) == QLatin1String("GRABADO")) {
                if (reportados.contains(partes.value(1).toLongLong()))
                    repetidosEnReporte << linea;
                reportados.insert(partes.value(1).toLongLong(), partes.value(2));
            }
            const QRegularExpressionMatch m = cifras.match(linea);
            if (m.hasMatch()) {
                rechazos += m.captured(2).toInt();
                fallas += m.captured(3).toInt();
                esperaMaxima = std::max(esperaMaxima, m.captured(4).toLongLong());
            }
        }
        const QString errores = QString::fromLocal8Bit(proceso->readAllStandardError());
        QVERIFY2(errores.isEmpty(), qPrintable(errores));
    }
    QVERIFY(repetidosEnReporte.isEmpty());

    // Every voucher reported stored is there, in force, with its number and both lines.
    int parciales = 0;
    for (auto it = reportados.cbegin(); it != reportados.cend(); ++it) {
        const QString numero =
            escalar(QStringLiteral("select NUMERO from CUENTASMOVIMIENTOS where CANCELADA = 0 and "
                                   "IDCUENTASMOVIMIENTOS = %1")
                        .arg(it.key()))
                .toString();
        const int lineas = escalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where "
                                                  "IDCUENTASMOVIMIENTOS = %1")
                                       .arg(it.key()))
                               .toInt();
        if (numero != it.value() || lineas != 2)
            ++parciales;
    }
    // Nothing stored that was not reported (the test data's vouchers have keys below 100).
    const int guardados =
        escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS >= 100"))
            .toInt();
    const int huerfanas =
        escalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS a where not exists "
                               "(select 1 from CUENTASMOVIMIENTOS c where "
                               "c.IDCUENTASMOVIMIENTOS = a.IDCUENTASMOVIMIENTOS)"))
            .toInt();
    // One series (letter B, branch 1): no number twice among the vouchers in force.
    const int duplicados =
        escalar(QStringLiteral("select count(*) from (select NUMERO from CUENTASMOVIMIENTOS "
                               "where CANCELADA = 0 and IDCUENTASMOVIMIENTOS >= 100 "
                               "group by NUMERO having count(*) > 1)"))
            .toInt();
    const QString mayor = escalar(QStringLiteral("select max(NUMERO) from CUENTASMOVIMIENTOS where "
                                                 "IDCUENTASMOVIMIENTOS >= 100"))
                              .toString();
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();

    qInfo("CIFRAS estaciones=%d intentos=%d grabados=%lld rechazados=%d fallas=%d duplicados=%d parciales=%d "
          "espera_max_ms=%lld",
          Estaciones, Estaciones * PorEstacion, static_cast<long long>(reportados.size()), rechazos, fallas,
          duplicados, parciales, static_cast<long long>(esperaMaxima));
    QCOMPARE(reportados.size(), qsizetype(Estaciones * PorEstacion - fallas));
    QCOMPARE(fallas, 0);
    QCOMPARE(parciales, 0);
    QCOMPARE(duplicados, 0);
    QCOMPARE(guardados, static_cast<int>(reportados.size()));
    QCOMPARE(huerfanas, 0);
    QCOMPARE(contador, mayor.section(QLatin1Char('-'), 1).toLongLong());
    QCOMPARE(contador, qint64(41 + Estaciones * PorEstacion));
}

// Another station's transaction holds the counter of the series: the save waits no
// longer than its bound, says so, stores nothing, and the same voucher is stored once
// the other station is done.
void TestEstaciones::contadorRetenidoPorOtraEstacion()
{
    TmFacturacion datos;
    datos.DataModuleCreate(m_carpeta.path());
    QVERIFY(datos.Base.isOpen());
    datos.Base.setWaitLimit(std::chrono::milliseconds(1000));
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();
    const int antes = escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt();

    QSqlDatabase otra = QSqlDatabase::database(QStringLiteral("servidor"));
    QVERIFY(otra.transaction());
    QSqlQuery retiene(otra);
    QVERIFY2(retiene.exec(QStringLiteral("update CODIGOS set VALOR = VALOR where ID = 201")),
             qPrintable(retiene.lastError().text()));

    const DatosComprobante c = comprobante(contador);

    QElapsedTimer reloj;
    reloj.start();
    try {
        GrabadorComprobante(datos).grabar(c);
        QFAIL("stored while another station held the counter");
    } catch (const ErrorGrabacion &error) {
        QCOMPARE(error.paso(), PasoGrabacion::NroFactura);
        QVERIFY2(error.detalle().contains(QStringLiteral("Otra estacion esta grabando en esta sucursal")),
                 qPrintable(error.detalle()));
    }
    const qint64 espera = reloj.elapsed();
    QVERIFY2(espera < 5000, qPrintable(QString::number(espera)));
    QVERIFY(!datos.Base.inTransaction());
    otra.rollback();
    QCOMPARE(escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt(), antes);

    const ResultadoGrabacion r = GrabadorComprobante(datos).grabar(c);
    QVERIFY(r.grabado);
    QCOMPARE(escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong(), contador + 1);
    qInfo("CIFRAS contador retenido: espera acotada %lld ms", static_cast<long long>(espera));
}

// The server stops and starts again while a station is open: the save in between
// says in Spanish that the connection was lost and nothing was stored; the next one,
// with the same voucher, attaches anew and stores it.
void TestEstaciones::servidorReiniciado()
{
    TmFacturacion datos;
    datos.DataModuleCreate(m_carpeta.path());
    QVERIFY(datos.Base.isOpen());
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();
    DatosComprobante c = comprobante(contador);

    QSqlDatabase::database(QStringLiteral("servidor")).close();
    QVERIFY(correr({QStringLiteral("detener"), m_carpeta.path()}, 30000));
    try {
        GrabadorComprobante(datos).grabar(c);
        QFAIL("stored with the server stopped");
    } catch (const ErrorGrabacion &error) {
        QVERIFY2(error.detalle().startsWith(QStringLiteral("Se perdio la conexion con el servidor")),
                 qPrintable(error.detalle()));
    }
    QString salida;
    QVERIFY2(correr({QStringLiteral("arrancar"), m_carpeta.path()}, 30000, &salida), qPrintable(salida));
    QVERIFY(QSqlDatabase::database(QStringLiteral("servidor")).open());

    const ResultadoGrabacion r = GrabadorComprobante(datos).grabar(c);
    QVERIFY(r.grabado);
    QCOMPARE(escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong(), contador + 1);
    QCOMPARE(
        escalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                    .arg(r.idComprobante))
            .toInt(),
        1);
}

FACTURACION_TEST_MAIN(TestEstaciones)
#include "tst_estaciones.moc"
