// Several stations on one Firebird server of our own (loopback, a database user that
// is not SYSDBA): station processes store vouchers of one letter and branch at the
// same time through the real store. Afterwards the database must hold every voucher
// reported stored, whole, no number twice in the series, nothing that was not
// reported, and the counter at the highest number issued.
#include "Aplicacion.h"
#include "Comprobante.h"
#include "Dataset.h"
#include "DbError.h"
#include "ErrorGrabacion.h"
#include "FlatEdit.h"
#include "GrabadorComprobante.h"
#include "GrillaTexto.h"
#include "ImpresoraQueAnota.h"
#include "LineaDePrueba.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "ProxyDePrueba.h"
#include "ResultadoGrabacion.h"
#include "ServidorDePrueba.h"
#include "TBuscarCliente.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"
#include "VentanaEnServidor.h"

#include <csignal>
#include <functional>
#include <future>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

class TestEstaciones : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void estacionesGrabanALaVez();
    void servidorSeDetieneEnLaJornada();
    void estacionDetenida();
    // The days first: their checks count the vouchers of two lines that stations store.
    void jornadaConCommitsSinRespuesta();
    void contadorRetenidoPorOtraEstacion();
    void contadorCambiadoSinTomarElNumero();
    void servidorReiniciado();
    void ventanaTrasReinicio();
    void commitSinRespuestaEnLaVentana();
    void servidorCongeladoEnLaVentana();

private:
    struct Jornada
    {
        Jornada(QString n, int g, int pg, int r, int pr)
            : nombre(std::move(n)), guardadores(g), porGuardador(pg), reemisores(r), porReemisor(pr)
        {}
        QString nombre;
        int guardadores = 0;
        int porGuardador = 0;
        int reemisores = 0;
        int porReemisor = 0;
        // Runs while the stations work.
        std::function<void(const std::vector<std::unique_ptr<QProcess>> &)> durante;
        // The stations' settings, when not the server's own (through the relay).
        QString carpetaEstaciones;
        // The relay the stations go through, for its figures.
        const ProxyDePrueba *proxy = nullptr;
        // The station that is stopped: its own waits include the stop.
        int detenida = -1;
        // The operators must have been told of failures (and confirmed again).
        bool conFallas = false;
        // Every wait of the others ends within the bound of a statement (5 s) and some margin.
        qint64 esperaPermitida = 8000;
        // What an operator takes to type the next voucher. Far below a real operator's,
        // so that the stations keep colliding, but not none: a station that never pauses
        // wins every race for the counter, and a reissue, which takes longer, would be
        // refused again and again on a fast machine.
        int pausaMs = 20;
    };
    void jornada(const Jornada &j);
    void esperarComprobantes(int cuantos);
    QVariant escalar(const QString &sql) const { return m_servidor->escalar(sql); }
    QString carpeta() const { return m_servidor->carpeta(); }

    std::unique_ptr<ServidorDePrueba> m_servidor;
    int m_antesDeLaJornada = 0;
};

namespace {

// A one-line cash invoice of letter B, branch 1, numbered after the counter as this
// window proposed it.
ComprobanteEnEdicion comprobante(qint64 contador)
{
    ComprobanteEnEdicion c;
    c.idCuenta = 2;
    c.razonSocial = QStringLiteral("GALLO HNOS");
    c.categoriaIVA = 3;
    c.letra = Comprobante::LetraB;
    c.sucursal = 1;
    c.numero = contador + 1;
    c.contadorVisto = ContadorVisto{Comprobante::LetraB, 1, contador};
    c.fecha = QDate::currentDate();
    c.totales.subTotal = c.totales.subTotal1 = c.totales.total = 10;
    c.lineas = {LineaDePrueba(1, QStringLiteral("1001"), QStringLiteral("TORNILLO 3/8"), 10, 1)};
    return c;
}

} // namespace

void TestEstaciones::initTestCase()
{
    if (!ServidorDePrueba::instalado())
        QSKIP("Firebird's server (package firebird3.0-server) is not installed");
    m_servidor = std::make_unique<ServidorDePrueba>();
    QString salida;
    QVERIFY2(m_servidor->iniciar(&salida), qPrintable(salida));
}

void TestEstaciones::cleanupTestCase()
{
    m_servidor.reset();
}

// A day of several stations on letter B of branch 1: some store vouchers, others
// annul and reissue the newest invoices in force, while something happens to the
// server or to a station. Afterwards every voucher reported stored is there whole,
// every invoice reported reissued is annulled once with its lines moved, nothing
// else was stored, no number is in force twice in the series, and the counter is
// at the highest number issued.
void TestEstaciones::jornada(const Jornada &j)
{
    const qint64 base =
        escalar(QStringLiteral("select coalesce(max(IDCUENTASMOVIMIENTOS), 0) from CUENTASMOVIMIENTOS"))
            .toLongLong();
    m_antesDeLaJornada = escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt();
    const QString contarAnuladas = QStringLiteral(
        "select count(*) from CUENTASMOVIMIENTOS where CANCELADA = 11 and IDCUENTASMOVIMIENTOS >= 100");
    const int anuladasAntes = escalar(contarAnuladas).toInt();
    const QString estacion = QCoreApplication::applicationDirPath() + QStringLiteral("/estacion_prueba");
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < j.guardadores + j.reemisores; ++i) {
        const bool reemite = i >= j.guardadores;
        auto proceso = std::make_unique<QProcess>();
        proceso->start(estacion,
                       {j.carpetaEstaciones.isEmpty() ? carpeta() : j.carpetaEstaciones,
                        QString::number(reemite ? j.porReemisor : j.porGuardador), QStringLiteral("1"),
                        reemite ? QStringLiteral("reemitir") : QStringLiteral("grabar"),
                        QString::number(j.pausaMs)});
        QVERIFY(proceso->waitForStarted(10000));
        procesos.push_back(std::move(proceso));
    }
    if (j.durante)
        j.durante(procesos);
    if (QTest::currentTestFailed()) {
        for (auto &proceso : procesos)
            proceso->kill();
        return;
    }

    QMap<qint64, QString> grabados;                  // key -> number
    QMap<qint64, QPair<qint64, QString>> reemitidos; // old key -> new key, number
    QStringList repetidos;
    int rechazos = 0;
    int fallas = 0;
    int dudosos = 0;
    int resueltos = 0;
    qint64 esperaMaxima = 0;
    const QRegularExpression cifras(QStringLiteral("CIFRAS hechos=(\\d+) rechazos=(\\d+) fallas=(\\d+) "
                                                   "dudosos=(\\d+) resueltos=(\\d+) espera_max_ms=(\\d+)"));
    for (std::size_t i = 0; i < procesos.size(); ++i) {
        QProcess &proceso = *procesos[i];
        if (proceso.state() != QProcess::NotRunning && !proceso.waitForFinished(300000)) {
            for (auto &otro : procesos)
                otro->kill();
            QFAIL("a station did not end");
        }
        QCOMPARE(proceso.exitCode(), 0);
        const QString salida = QString::fromLocal8Bit(proceso.readAllStandardOutput());
        for (const QString &linea : salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList partes = linea.split(QLatin1Char(' '));
            if (partes.value(0) == QLatin1String("GRABADO")) {
                if (grabados.contains(partes.value(1).toLongLong()))
                    repetidos << linea;
                grabados.insert(partes.value(1).toLongLong(), partes.value(2));
            } else if (partes.value(0) == QLatin1String("REEMITIDO")) {
                // No invoice is reissued twice.
                if (reemitidos.contains(partes.value(1).toLongLong()))
                    repetidos << linea;
                reemitidos.insert(partes.value(1).toLongLong(),
                                  {partes.value(2).toLongLong(), partes.value(3)});
            }
            if (partes.value(0) == QLatin1String("FALLA"))
                qInfo("%s", qPrintable(linea));
            const QRegularExpressionMatch m = cifras.match(linea);
            if (m.hasMatch()) {
                rechazos += m.captured(2).toInt();
                fallas += m.captured(3).toInt();
                dudosos += m.captured(4).toInt();
                resueltos += m.captured(5).toInt();
                if (static_cast<int>(i) != j.detenida)
                    esperaMaxima = std::max(esperaMaxima, m.captured(6).toLongLong());
            }
        }
        const QString errores = QString::fromLocal8Bit(proceso.readAllStandardError());
        QVERIFY2(errores.isEmpty(), qPrintable(errores));
    }
    QVERIFY2(repetidos.isEmpty(), qPrintable(repetidos.join(QLatin1Char('\n'))));

    // The vouchers at the end of each chain (stored, then perhaps reissued, and
    // reissued again) are in force with their number and both lines; the others are
    // annulled and have none.
    QMap<qint64, QString> vigentes = grabados;
    for (auto it = reemitidos.cbegin(); it != reemitidos.cend(); ++it)
        vigentes.insert(it->first, it->second);
    int parciales = 0;
    for (auto it = vigentes.cbegin(); it != vigentes.cend(); ++it) {
        const bool anulada = reemitidos.contains(it.key());
        const QString numero =
            escalar(QStringLiteral("select NUMERO from CUENTASMOVIMIENTOS where CANCELADA = %1 and "
                                   "IDCUENTASMOVIMIENTOS = %2")
                        .arg(anulada ? 11 : 0)
                        .arg(it.key()))
                .toString();
        const int lineas = escalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where "
                                                  "IDCUENTASMOVIMIENTOS = %1")
                                       .arg(it.key()))
                               .toInt();
        if (numero != it.value() || lineas != (anulada ? 0 : 2))
            ++parciales;
    }
    // Nothing stored that was not reported.
    const int guardados = escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where "
                                                 "IDCUENTASMOVIMIENTOS > %1")
                                      .arg(base))
                              .toInt();
    const int anuladas = escalar(contarAnuladas).toInt();
    const int huerfanas =
        escalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS a where not exists "
                               "(select 1 from CUENTASMOVIMIENTOS c where "
                               "c.IDCUENTASMOVIMIENTOS = a.IDCUENTASMOVIMIENTOS)"))
            .toInt();
    const int duplicados =
        escalar(QStringLiteral("select count(*) from (select NUMERO from CUENTASMOVIMIENTOS "
                               "where CANCELADA = 0 and IDCUENTASMOVIMIENTOS >= 100 "
                               "group by NUMERO having count(*) > 1)"))
            .toInt();
    const QString mayor = escalar(QStringLiteral("select max(NUMERO) from CUENTASMOVIMIENTOS where "
                                                 "IDCUENTASMOVIMIENTOS >= 100"))
                              .toString();
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();

    const int intentos = j.guardadores * j.porGuardador + j.reemisores * j.porReemisor;
    const int sinRespuesta = j.proxy ? j.proxy->respuestasPerdidas() : 0;
    qInfo("CIFRAS estaciones (%s): estaciones=%d intentos=%d grabados=%lld reemitidos=%lld rechazados=%d "
          "fallas=%d commits_sin_respuesta=%d dudosos=%d resueltos=%d duplicados=%d parciales=%d "
          "espera_max_ms=%lld",
          qPrintable(j.nombre), j.guardadores + j.reemisores, intentos,
          static_cast<long long>(grabados.size()), static_cast<long long>(reemitidos.size()), rechazos,
          fallas, sinRespuesta, dudosos, resueltos, duplicados, parciales,
          static_cast<long long>(esperaMaxima));
    if (duplicados > 0) {
        // Which stations stored them, by the mark of each voucher, for whoever reads the log.
        QSqlQuery filas(ServidorDePrueba::conexion());
        filas.exec(
            QStringLiteral("select IDCUENTASMOVIMIENTOS, NUMERO, OBSERVACIONES from CUENTASMOVIMIENTOS "
                           "where CANCELADA = 0 and IDCUENTASMOVIMIENTOS >= 100 and NUMERO in (select "
                           "NUMERO from CUENTASMOVIMIENTOS where CANCELADA = 0 and IDCUENTASMOVIMIENTOS "
                           ">= 100 group by NUMERO having count(*) > 1) order by NUMERO"));
        while (filas.next())
            qInfo("DUPLICADO %s %s %s", qPrintable(filas.value(0).toString()),
                  qPrintable(filas.value(1).toString()), qPrintable(filas.value(2).toString()));
    }
    // Every voucher is stored in the end: the operator confirms again after a failure.
    QCOMPARE(grabados.size(), qsizetype(j.guardadores * j.porGuardador));
    QCOMPARE(parciales, 0);
    QCOMPARE(duplicados, 0);
    QCOMPARE(guardados, static_cast<int>(grabados.size() + reemitidos.size()));
    QCOMPARE(anuladas, anuladasAntes + static_cast<int>(reemitidos.size()));
    QCOMPARE(huerfanas, 0);
    QCOMPARE(contador, mayor.section(QLatin1Char('-'), 1).toLongLong());
    QVERIFY2(esperaMaxima < j.esperaPermitida, qPrintable(QString::number(esperaMaxima)));
    if (j.conFallas)
        QVERIFY(fallas > 0);
}

// Waits (bounded) until the stations are at work: that many more vouchers stored.
void TestEstaciones::esperarComprobantes(int cuantos)
{
    const QString contar = QStringLiteral("select count(*) from CUENTASMOVIMIENTOS");
    const int antes = m_antesDeLaJornada;
    QTRY_VERIFY_WITH_TIMEOUT(escalar(contar).toInt() >= antes + cuantos, 30000);
}

void TestEstaciones::estacionesGrabanALaVez()
{
    jornada(Jornada(QStringLiteral("a la vez"), 3, 20, 2, 8));
}

// The server stops in the middle of saves and reissues, at once as in a crash, and
// starts again a second later.
void TestEstaciones::servidorSeDetieneEnLaJornada()
{
    Jornada j(QStringLiteral("servidor detenido"), 2, 150, 1, 40);
    j.conFallas = true;
    j.durante = [this](const std::vector<std::unique_ptr<QProcess>> &) {
        esperarComprobantes(40);
        QVERIFY(m_servidor->detener(true));
        QTest::qWait(1000);
        QString salida;
        QVERIFY2(m_servidor->arrancar(&salida), qPrintable(salida));
    };
    jornada(j);
}

// A station stops (a machine that freezes) in the middle of a transaction, for
// longer than the wait bound, and goes on later: the others wait no longer than
// their bound, are told, and their operators confirm again.
void TestEstaciones::estacionDetenida()
{
    Jornada j(QStringLiteral("estacion detenida"), 3, 60, 1, 15);
    j.detenida = 0;
    j.conFallas = true;
    // The others must still be typing while the station is stopped, however fast the
    // machine is.
    j.pausaMs = 80;
    j.durante = [this](const std::vector<std::unique_ptr<QProcess>> &procesos) {
        esperarComprobantes(20);
        const auto pid = static_cast<pid_t>(procesos[0]->processId());
        // A transaction of that station that locked a row: a save under way.
        const QString transaccionAbierta =
            QStringLiteral("select count(*) from MON$TRANSACTIONS t join MON$ATTACHMENTS a on "
                           "a.MON$ATTACHMENT_ID = t.MON$ATTACHMENT_ID join MON$RECORD_STATS r on "
                           "r.MON$STAT_ID = t.MON$STAT_ID where a.MON$REMOTE_PID = %1 and "
                           "r.MON$RECORD_LOCKS > 0")
                .arg(pid);
        // Whether the counter is held: a lock on it gives up after a moment.
        TmFacturacion sonda;
        sonda.DataModuleCreate(carpeta());
        QVERIFY(sonda.Base.isOpen());
        sonda.Base.setWaitLimit(std::chrono::milliseconds(200));
        Dataset contador(sonda.Base, {QStringLiteral("select VALOR from CODIGOS where ID = 201 with lock")});
        const auto contadorRetenido = [&] {
            try {
                TransactionGuard transaccion(sonda.Base);
                contador.open();
                contador.close();
            } catch (const DbError &error) {
                contador.close();
                return error.isTimeout();
            }
            return false;
        };
        // Stopped until it is caught holding the counter, and still holding it a
        // moment later: no commit or rollback was on its way to the server when it
        // stopped (one sent just before ends there however long the station stays
        // stopped), and the others' saves, which hold it a few milliseconds, are not
        // what held it. Bounded.
        bool atrapada = false;
        for (int vez = 0; vez < 500 && !atrapada; ++vez) {
            ::kill(pid, SIGSTOP);
            atrapada = escalar(transaccionAbierta).toInt() > 0 && contadorRetenido();
            if (atrapada) {
                QTest::qWait(300);
                atrapada = contadorRetenido();
            }
            if (!atrapada) {
                ::kill(pid, SIGCONT);
                QTest::qWait(3);
            }
        }
        QTest::qWait(7000);
        ::kill(pid, SIGCONT);
        QVERIFY2(atrapada, "the station was never caught holding the counter");
    };
    jornada(j);
}

// Another station's transaction holds the counter of the series: the save waits no
// longer than its bound, says so, stores nothing, and the same voucher is stored once
// the other station is done.
void TestEstaciones::contadorRetenidoPorOtraEstacion()
{
    TmFacturacion datos;
    datos.DataModuleCreate(carpeta());
    QVERIFY(datos.Base.isOpen());
    datos.Base.setWaitLimit(std::chrono::milliseconds(1000));
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();
    const int antes = escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt();

    QSqlDatabase otra = ServidorDePrueba::conexion();
    QVERIFY(otra.transaction());
    QSqlQuery retiene(otra);
    QVERIFY2(retiene.exec(QStringLiteral("update CODIGOS set VALOR = VALOR where ID = 201")),
             qPrintable(retiene.lastError().text()));

    const ComprobanteEnEdicion c = comprobante(contador);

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

// Another station changes the counter while this save waits for it, and commits,
// without taking this voucher's number (it stored a number below, which sets the
// counter back): the save locks the counter in a new transaction and stores the
// voucher instead of failing.
void TestEstaciones::contadorCambiadoSinTomarElNumero()
{
    TmFacturacion datos;
    datos.DataModuleCreate(carpeta());
    QVERIFY(datos.Base.isOpen());
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();
    const ComprobanteEnEdicion c = comprobante(contador);

    std::promise<void> retenido;
    std::thread otraEstacion([&, contador] {
        {
            QSqlDatabase otra =
                QSqlDatabase::cloneDatabase(ServidorDePrueba::nombreConexion(), QStringLiteral("otra"));
            if (otra.open() && otra.transaction()) {
                QSqlQuery q(otra);
                q.exec(QStringLiteral("update CODIGOS set VALOR = %1 where ID = 201").arg(contador - 5));
                retenido.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                otra.commit();
            } else {
                retenido.set_value();
            }
            otra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("otra"));
    });
    retenido.get_future().wait();
    ResultadoGrabacion r;
    try {
        r = GrabadorComprobante(datos).grabar(c);
    } catch (const ErrorGrabacion &error) {
        otraEstacion.join();
        QFAIL(qPrintable(error.mensaje() + QLatin1Char(' ') + error.detalle()));
    }
    otraEstacion.join();
    QVERIFY(r.grabado);
    QCOMPARE(escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong(), contador + 1);
}

// The server stops and starts again while a station is open: the save in between
// says in Spanish that the connection was lost and nothing was stored; the next one,
// with the same voucher, attaches anew and stores it.
void TestEstaciones::servidorReiniciado()
{
    TmFacturacion datos;
    datos.DataModuleCreate(carpeta());
    QVERIFY(datos.Base.isOpen());
    const qint64 contador = escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong();
    ComprobanteEnEdicion c = comprobante(contador);

    QVERIFY(m_servidor->detener());
    try {
        GrabadorComprobante(datos).grabar(c);
        QFAIL("stored with the server stopped");
    } catch (const ErrorGrabacion &error) {
        QVERIFY2(error.detalle().startsWith(QStringLiteral("Se perdio la conexion con el servidor")),
                 qPrintable(error.detalle()));
    }
    QString salida;
    QVERIFY2(m_servidor->arrancar(&salida), qPrintable(salida));

    const ResultadoGrabacion r = GrabadorComprobante(datos).grabar(c);
    QVERIFY(r.grabado);
    QCOMPARE(escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toLongLong(), contador + 1);
    QCOMPARE(
        escalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                    .arg(r.idComprobante))
            .toInt(),
        1);
}

namespace {

// The operator at one station's voucher window, by keys.
struct Mostrador
{
    TfFacturacion *ventana;
    const ServidorDePrueba &servidor;

    static void tecla(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void enter() { tecla(Qt::Key_Return); }
    static void escribir(const QString &texto) { QTest::keyClicks(QApplication::focusWidget(), texto); }
    bool esperarVentana() const
    {
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == ventana; });
    }
    qint64 contador(int letra) const
    {
        return servidor
            .escalar(QStringLiteral("select VALOR from CODIGOS where ID = %1").arg(100 * letra + 1))
            .toLongLong();
    }
    int vigentes(const QString &numero, int codigo) const
    {
        return servidor
            .escalar(
                QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '%1' and CODIGO = %2 "
                               "and CANCELADA = 0")
                    .arg(numero)
                    .arg(codigo))
            .toInt();
    }

    // One voucher from the cleared window up to "Confirma": a customer chosen with
    // Control, the document type changed with Ctrl+T, one line of `cantidad`, and the payment.
    void cargar(const QString &nombre, int letra, int pulsacionesTipo, int bajadasPago,
                const QString &cantidad = QStringLiteral("3")) const
    {
        QTimer::singleShot(0, BuscarCliente, [nombre] {
            mFacturacion->qCliente.setOrder(QStringLiteral("RAZONSOCIAL"));
            mFacturacion->qCliente.locate(nombre);
            BuscarCliente->done(1);
        });
        QCOMPARE(QApplication::focusWidget(), ventana->Cabecera()->RazonSocial());
        tecla(Qt::Key_Control);
        QVERIFY(esperarVentana());
        for (int i = 0; i < 6; ++i) // name, address, CUIT, phone, IVA group, branch
            enter();
        QCOMPARE(ventana->Cabecera()->NroFactura()->valorEntero(), contador(letra) + 1);
        for (int i = 0; i < pulsacionesTipo; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        for (int i = 0; i < 4; ++i) // number, date, document type, salesperson
            enter();
        QCOMPARE(QApplication::focusWidget(), ventana->LineasFac);
        escribir(cantidad);
        enter();
        escribir(QStringLiteral("1001"));
        for (int i = 0; i < 5; ++i) // code, price, discount, discounted price, an empty line
            enter();
        for (int i = 0; i < 2; ++i) // the observations
            enter();
        for (int i = 0; i < bajadasPago; ++i)
            tecla(Qt::Key_Down);
        for (int i = 0; i < 3; ++i) // payment, discount, surcharge
            enter();
        QCOMPARE(QApplication::focusWidget(), ventana->FlatButton1);
    }
};

// Answers the print confirmation with "Confirma" whenever it shows, and keeps the
// numbers it showed.
class RespondeImpresion : public QObject
{
public:
    RespondeImpresion()
    {
        connect(&m_reloj, &QTimer::timeout, this, [this] {
            if (!FGrabando || !FGrabando->isVisible())
                return;
            numeros << FGrabando->FlatPanel1->text();
            FGrabando->done(1);
        });
        m_reloj.start(20);
    }
    QStringList numeros;

private:
    QTimer m_reloj;
};

// A voucher window of a station that reaches the server through the relay, with its
// print jobs noted, its print confirmations answered and its messages kept.
class EstacionPorProxy
{
public:
    explicit EstacionPorProxy(const ServidorDePrueba &servidor)
        : proxy(servidor.puerto()), m_lista(servidor.escribirEstacionPor(proxy.puerto(), m_carpeta.path()) &&
                                            AnotarTrabajos(servidor.carpeta(), trabajos)),
          estacion(m_carpeta.path())
    {}
    ~EstacionPorProxy() { PlatformPrinter::setFactory({}); }
    EstacionPorProxy(const EstacionPorProxy &) = delete;
    EstacionPorProxy &operator=(const EstacionPorProxy &) = delete;

    bool mostrar() { return m_lista && estacion.datos.Base.isOpen() && estacion.mostrar(); }
    TfFacturacion *ventana() const { return estacion.ventana.get(); }
    // "Confirma" by its key: the milliseconds the window took to answer, -1 when it
    // did not come back.
    qint64 confirmar()
    {
        mensajes.clear();
        ventana()->FlatButton1->setFocus();
        QElapsedTimer reloj;
        reloj.start();
        Mostrador::tecla(Qt::Key_Space);
        const qint64 ms = reloj.elapsed();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == ventana(); }) ? ms : -1;
    }
    QString dicho() const { return mensajes.texts().join(QLatin1Char('|')); }

private:
    QTemporaryDir m_carpeta;

public:
    ProxyDePrueba proxy;
    QList<Trabajo> trabajos;

private:
    bool m_lista;

public:
    VentanaEnServidor estacion;
    RespondeImpresion impresion;
    MessageBoxWatcher mensajes;
};

QString numeroDe(qint64 numero)
{
    return QStringLiteral("0001-%1").arg(numero, 8, 10, QLatin1Char('0'));
}

} // namespace

// The same at the counter, by keys: the server restarts while the operator types a
// voucher. "Confirma" says that the connection was lost and nothing was stored, and
// leaves the voucher on screen; once the server is back, "Confirma" stores it and
// prints it, and the next voucher, unlike it, is stored as usual.
void TestEstaciones::ventanaTrasReinicio()
{
    QList<Trabajo> trabajos;
    QVERIFY(AnotarTrabajos(carpeta(), trabajos));
    const auto alTerminar = qScopeGuard([] { PlatformPrinter::setFactory({}); });
    VentanaEnServidor estacion(carpeta());
    QVERIFY(estacion.datos.Base.isOpen());
    QVERIFY(estacion.mostrar());
    const Mostrador m{estacion.ventana.get(), *m_servidor};
    TfFacturacion *ventana = m.ventana;
    const qint64 contador = m.contador(2);

    // A cash invoice to a final consumer.
    m.cargar(QStringLiteral("GALLO"), 2, 0, 0);
    if (QTest::currentTestFailed())
        return;
    const QString cliente = ventana->Cabecera()->RazonSocial()->text();

    QVERIFY(m_servidor->detener());
    {
        MessageBoxWatcher mensajes;
        Mostrador::tecla(Qt::Key_Space); // "Confirma"
        QTRY_VERIFY_WITH_TIMEOUT(!mensajes.texts().isEmpty(), 15000);
        const QString texto = mensajes.texts().join(QLatin1Char('|'));
        QVERIFY2(texto.contains(QStringLiteral("Se perdio la conexion con el servidor")) &&
                     texto.contains(QStringLiteral("no se grabo")),
                 qPrintable(texto));
        qInfo("Mensaje al operador: %s",
              qPrintable(QString(texto).replace(QLatin1Char('\n'), QLatin1String(" / "))));
    }
    QVERIFY(m.esperarVentana());
    QCOMPARE(ventana->Cabecera()->RazonSocial()->text(), cliente);
    QCOMPARE(ventana->LineasFac->Cells(1, 1).trimmed(), QStringLiteral("1001"));
    QVERIFY(trabajos.isEmpty());

    QString salida;
    QVERIFY2(m_servidor->arrancar(&salida), qPrintable(salida));
    RespondeImpresion impresion;
    ventana->FlatButton1->setFocus();
    MessageBoxWatcher mensajes;
    Mostrador::tecla(Qt::Key_Space); // "Confirma" again
    QVERIFY(m.esperarVentana());
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
    const QString numero = numeroDe(contador + 1);
    QCOMPARE(impresion.numeros, QStringList{QStringLiteral("B ") + numero});
    QCOMPARE(m.vigentes(numero, 0), 1);
    QCOMPARE(m.contador(2), contador + 1);
    QCOMPARE(trabajos.size(), 2);
    QVERIFY(ventana->Cabecera()->RazonSocial()->text().isEmpty());

    // The day goes on in the same window: a debit note of letter A to a registered
    // customer, on current account, which prints nothing.
    const qint64 contadorA = m.contador(1);
    m.cargar(QStringLiteral("Gabriel"), 1, 1, 1);
    if (QTest::currentTestFailed())
        return;
    Mostrador::tecla(Qt::Key_Space); // "Confirma"
    QVERIFY(m.esperarVentana());
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
    QCOMPARE(m.contador(1), contadorA + 1);
    QCOMPARE(m_servidor
                 ->escalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '%1' and "
                                          "CODIGO = 2 and IDCTA = 1")
                               .arg(numeroDe(contadorA + 1)))
                 .toInt(),
             1);
    QCOMPARE(trabajos.size(), 2);
    QVERIFY(ventana->Cabecera()->RazonSocial()->text().isEmpty());
}

// The commit reaches the server and its answer is lost. Where the server answers
// again at once, "Confirma" finds the voucher stored, says under which number and
// offers its print. Where it cannot be reached for a while, the window says that the
// voucher may have been stored and keeps it; "Confirma" again says the same and
// stores nothing; once the server is back, "Confirma" finds it stored and says so.
// Never stored twice, never told as another station's.
void TestEstaciones::commitSinRespuestaEnLaVentana()
{
    EstacionPorProxy e(*m_servidor);
    QVERIFY(e.mostrar());
    const Mostrador m{e.ventana(), *m_servidor};
    TfFacturacion *ventana = m.ventana;
    ProxyDePrueba &proxy = e.proxy;

    // A cash invoice of letter B to a final consumer: the server answers again at once.
    const qint64 contadorB = m.contador(2);
    m.cargar(QStringLiteral("GALLO"), 2, 0, 0);
    if (QTest::currentTestFailed())
        return;
    proxy.perderRespuestaDelProximoCommit();
    QVERIFY(e.confirmar() >= 0);
    const QString numeroB = numeroDe(contadorB + 1);
    QCOMPARE(proxy.respuestasPerdidas(), 1);
    QVERIFY2(e.dicho().contains(QStringLiteral("se grabo como B ") + numeroB), qPrintable(e.dicho()));
    QVERIFY2(!e.dicho().contains(QStringLiteral("otra estacion")), qPrintable(e.dicho()));
    QCOMPARE(e.impresion.numeros, QStringList{QStringLiteral("B ") + numeroB});
    QCOMPARE(e.trabajos.size(), 2);
    QCOMPARE(m.vigentes(numeroB, 0), 1);
    QVERIFY(ventana->Cabecera()->RazonSocial()->text().isEmpty());
    // "Confirma" again: the window was cleared, nothing more is stored.
    e.confirmar();
    QCOMPARE(m.vigentes(numeroB, 0), 1);
    QCOMPARE(e.trabajos.size(), 2);

    // A debit note of letter A to a registered customer, on current account: the
    // server cannot be reached for a while after the lost answer.
    const qint64 contadorA = m.contador(1);
    m.cargar(QStringLiteral("Gabriel"), 1, 1, 1);
    if (QTest::currentTestFailed())
        return;
    const QString cliente = ventana->Cabecera()->RazonSocial()->text();
    proxy.alVerElProximoCommit([&proxy] { proxy.cortar(true); });
    proxy.perderRespuestaDelProximoCommit();
    const QString numeroA = numeroDe(contadorA + 1);
    for (int vez = 0; vez < 2; ++vez) {
        QVERIFY(e.confirmar() >= 0);
        QVERIFY2(e.dicho().contains(QStringLiteral("puede haberse grabado")) &&
                     e.dicho().contains(QStringLiteral("A ") + numeroA),
                 qPrintable(e.dicho()));
        QCOMPARE(ventana->Cabecera()->RazonSocial()->text(), cliente);
        QCOMPARE(m.vigentes(numeroA, 2), 1);
    }
    qInfo("Mensaje al operador: %s", qPrintable(e.dicho().replace(QLatin1Char('\n'), QLatin1String(" / "))));
    proxy.cortar(false);
    QVERIFY(e.confirmar() >= 0);
    QVERIFY2(e.dicho().contains(QStringLiteral("se grabo como A ") + numeroA), qPrintable(e.dicho()));
    QCOMPARE(m.vigentes(numeroA, 2), 1);
    QCOMPARE(m.contador(1), contadorA + 1);
    QVERIFY(ventana->Cabecera()->RazonSocial()->text().isEmpty());
    QCOMPARE(e.trabajos.size(), 2);

    // The day goes on: the next invoice of letter B follows the one stored in doubt.
    m.cargar(QStringLiteral("GALLO"), 2, 0, 1, QStringLiteral("5"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(e.confirmar() >= 0);
    QVERIFY2(e.mensajes.texts().isEmpty(), qPrintable(e.dicho()));
    QCOMPARE(m.vigentes(numeroDe(contadorB + 2), 0), 1);
    QCOMPARE(e.trabajos.size(), 4);
}

// The server stops answering (SIGSTOP) during a statement of "Confirma", and during
// its commit: the window answers within the bound and a second, says in Spanish that
// the server does not answer, keeps the voucher, and once the server goes on, the
// next "Confirma" stores it, once.
void TestEstaciones::servidorCongeladoEnLaVentana()
{
    const pid_t servidor = m_servidor->pid();
    QVERIFY(servidor > 0);
    const auto seguir = qScopeGuard([servidor] { ::kill(servidor, SIGCONT); });
    EstacionPorProxy e(*m_servidor);
    QVERIFY(e.mostrar());
    const Mostrador m{e.ventana(), *m_servidor};
    TfFacturacion *ventana = m.ventana;
    const qint64 limite = e.estacion.datos.Base.waitLimit().count();

    // During a statement: stopped before "Confirma".
    const qint64 contadorB = m.contador(2);
    m.cargar(QStringLiteral("GALLO"), 2, 0, 1);
    if (QTest::currentTestFailed())
        return;
    const QString cliente = ventana->Cabecera()->RazonSocial()->text();
    QCOMPARE(::kill(servidor, SIGSTOP), 0);
    const qint64 enSentencia = e.confirmar();
    QVERIFY(enSentencia >= 0);
    QVERIFY2(enSentencia < limite + 1000, qPrintable(QString::number(enSentencia)));
    QVERIFY2(e.dicho().contains(QStringLiteral("no respondio")) &&
                 e.dicho().contains(QStringLiteral("nada se grabo")),
             qPrintable(e.dicho()));
    qInfo("Mensaje al operador: %s", qPrintable(e.dicho().replace(QLatin1Char('\n'), QLatin1String(" / "))));
    QCOMPARE(ventana->Cabecera()->RazonSocial()->text(), cliente);
    QCOMPARE(::kill(servidor, SIGCONT), 0);
    QTest::qWait(1000); // the operator reads the message
    QVERIFY(e.confirmar() >= 0);
    QVERIFY2(e.mensajes.texts().isEmpty(), qPrintable(e.dicho()));
    QCOMPARE(m.vigentes(numeroDe(contadorB + 1), 0), 1);
    QCOMPARE(e.impresion.numeros, QStringList{QStringLiteral("B ") + numeroDe(contadorB + 1)});

    // During the commit: a debit note of letter A.
    const qint64 contadorA = m.contador(1);
    m.cargar(QStringLiteral("Gabriel"), 1, 1, 0, QStringLiteral("2"));
    if (QTest::currentTestFailed())
        return;
    e.proxy.alVerElProximoCommit([servidor] { ::kill(servidor, SIGSTOP); });
    const qint64 enCommit = e.confirmar();
    QVERIFY(enCommit >= 0);
    QVERIFY2(enCommit < limite + 1000, qPrintable(QString::number(enCommit)));
    QVERIFY2(e.dicho().contains(QStringLiteral("puede haberse grabado")), qPrintable(e.dicho()));
    qInfo("Mensaje al operador: %s", qPrintable(e.dicho().replace(QLatin1Char('\n'), QLatin1String(" / "))));
    QVERIFY(!ventana->Cabecera()->RazonSocial()->text().isEmpty());
    QCOMPARE(::kill(servidor, SIGCONT), 0);
    QTest::qWait(1000); // the operator reads the message
    const QString numeroA = numeroDe(contadorA + 1);
    QVERIFY(e.confirmar() >= 0);
    QVERIFY2(!e.dicho().contains(QStringLiteral("otra estacion")), qPrintable(e.dicho()));
    QCOMPARE(m.vigentes(numeroA, 2), 1);
    QCOMPARE(m.contador(1), contadorA + 1);
    QVERIFY(ventana->Cabecera()->RazonSocial()->text().isEmpty());
    qInfo("CIFRAS servidor congelado: limite=%lld ms respuesta_en_sentencia=%lld ms respuesta_en_commit=%lld "
          "ms",
          static_cast<long long>(limite), static_cast<long long>(enSentencia),
          static_cast<long long>(enCommit));
}

// A day of several stations through a relay that loses the answer of one commit in
// seven: every voucher is stored once, those in doubt included.
void TestEstaciones::jornadaConCommitsSinRespuesta()
{
    ProxyDePrueba proxy(m_servidor->puerto());
    QTemporaryDir carpetaEstaciones;
    QVERIFY(m_servidor->escribirEstacionPor(proxy.puerto(), carpetaEstaciones.path()));
    proxy.perderRespuestaCada(7);
    Jornada j(QStringLiteral("commits sin respuesta"), 3, 25, 1, 10);
    j.carpetaEstaciones = carpetaEstaciones.path();
    j.proxy = &proxy;
    jornada(j);
    QVERIFY(proxy.respuestasPerdidas() > 0);
}

FACTURACION_TEST_MAIN(TestEstaciones)
#include "tst_estaciones.moc"
