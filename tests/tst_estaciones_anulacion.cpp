// The annulment window of a station on the loopback server: the server stops
// while the operator has an invoice chosen. "Confirma" says in Spanish that the
// connection was lost and nothing was stored, and keeps the invoice chosen; once the
// server is back, "Confirma" annuls it and it leaves the list. Through a relay, the
// answer of a commit is lost, and the server stops answering during "Filtro".
#include "Aplicacion.h"
#include "Dataset.h"
#include "DatasetGrid.h"
#include "FlatButton.h"
#include "FlatEdit.h"
#include "ImpresoraQueAnota.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "ProxyDePrueba.h"
#include "ServidorDePrueba.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "VentanaEnServidor.h"

#include <csignal>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestEstacionesAnulacion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void anulacionTrasReinicio();
    void commitSinRespuesta();
    void servidorCongeladoEnElFiltro();

private:
    QString carpeta() const { return m_servidor->carpeta(); }
    // The invoice of that number picked in the list, which has the focus, by arrows
    // and Enter: the focus is left on "Confirma".
    static void elegirEnLaLista(TfFacturacion *ventana, const QString &numero);

    std::unique_ptr<ServidorDePrueba> m_servidor;
};

void TestEstacionesAnulacion::initTestCase()
{
    if (!ServidorDePrueba::instalado())
        QSKIP("Firebird's server (package firebird3.0-server) is not installed");
    m_servidor = std::make_unique<ServidorDePrueba>();
    QString salida;
    QVERIFY2(m_servidor->iniciar(&salida), qPrintable(salida));
}

void TestEstacionesAnulacion::cleanupTestCase()
{
    m_servidor.reset();
}

void TestEstacionesAnulacion::elegirEnLaLista(TfFacturacion *ventana, const QString &numero)
{
    const Dataset &facturas = mFacturacion->qFacturacion;
    const auto tecla = [](Qt::Key key, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modificadores);
    };
    QCOMPARE(QApplication::focusWidget(), ventana->DBGrid1);
    tecla(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 20 && facturas.field(QStringLiteral("NUMERO")).toString() != numero; ++i)
        tecla(Qt::Key_Down);
    QCOMPARE(facturas.field(QStringLiteral("NUMERO")).toString(), numero);
    tecla(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ventana->bClose1);
    QCOMPARE(ventana->anulaNro->text(), numero);
}

void TestEstacionesAnulacion::anulacionTrasReinicio()
{
    VentanaEnServidor estacion(m_servidor->carpeta());
    QVERIFY(estacion.datos.Base.isOpen());
    QVERIFY(estacion.mostrar());
    TfFacturacion *ventana = estacion.ventana.get();
    const auto foco = [] { return QApplication::focusWidget(); };
    const auto tecla = [&](Qt::Key key, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QTest::keyClick(foco(), key, modificadores);
    };
    const auto enter = [&] { tecla(Qt::Key_Return); };
    const QString numero = QStringLiteral("0001-00000007");
    const QString cancelada =
        QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where NUMERO = '%1' and CODIGO = 0")
            .arg(numero);
    QCOMPARE(m_servidor->escalar(cancelada).toInt(), 0);

    // "Filtro" reads the list again, "Anulacion" is the operation, and the invoice
    // is chosen in the list with the arrows: the focus is left on "Confirma".
    const auto elegir = [&] {
        ventana->FlatButton3->setFocus();
        enter(); // "Filtro"
        QCOMPARE(foco(), ventana->rb1);
        QVERIFY(ventana->rb1->isChecked());
        enter();
        elegirEnLaLista(ventana, numero);
    };
    QCOMPARE(foco(), ventana->Cabecera()->RazonSocial());
    for (int i = 0; i < 5; ++i) // customer, branch, number, from, to
        enter();
    QCOMPARE(foco(), ventana->FlatButton3);
    elegir();
    if (QTest::currentTestFailed())
        return;

    QVERIFY(m_servidor->detener());
    {
        MessageBoxWatcher mensajes;
        enter(); // "Confirma"
        QTRY_VERIFY_WITH_TIMEOUT(!mensajes.texts().isEmpty(), 15000);
        // Said once, although the window's clearing after it reads again and fails the same way.
        QCOMPARE(mensajes.texts().size(), 1);
        const QString &texto = mensajes.texts().constFirst();
        QVERIFY2(texto.contains(QStringLiteral("Se perdio la conexion con el servidor")) &&
                     texto.contains(QStringLiteral("no se grabo")),
                 qPrintable(texto));
        qInfo("Mensajes al operador: %lld (%s), el primero: %s",
              static_cast<long long>(mensajes.texts().size()),
              qPrintable(mensajes.captions().join(QLatin1Char('|'))),
              qPrintable(
                  QString(mensajes.texts().constFirst()).replace(QLatin1Char('\n'), QLatin1String(" / "))));
    }
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == ventana; }));
    // Kept, as the message asks to try again.
    QCOMPARE(ventana->anulaNro->text(), numero);

    QString salida;
    QVERIFY2(m_servidor->arrancar(&salida), qPrintable(salida));
    QCOMPARE(m_servidor->escalar(cancelada).toInt(), 0);
    MessageBoxWatcher mensajes;
    ventana->bClose1->setFocus();
    enter(); // "Confirma"
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
    QCOMPARE(m_servidor->escalar(cancelada).toInt(), 11);
    QVERIFY(ventana->anulaNro->text().isEmpty());
    const Dataset &facturas = mFacturacion->qFacturacion;
    const int columna = facturas.columnIndex(QStringLiteral("NUMERO"));
    QVERIFY(facturas.count() > 0);
    for (int fila = 0; fila < facturas.count(); ++fila)
        QVERIFY(facturas.valueAt(fila, columna).toString() != numero);
}

// The answer of the commit is lost. An annulment and reissue while the server cannot
// be reached for a while: the window says it may have been stored and keeps the
// pick; "Confirma" again says the same; once the server is back, "Confirma" finds it
// stored, says so and offers the reprint. Then the plain annulment of that reissue,
// the server answering again at once: done, and said as nothing unusual.
void TestEstacionesAnulacion::commitSinRespuesta()
{
    ProxyDePrueba proxy(m_servidor->puerto());
    QTemporaryDir carpetaEstacion;
    QVERIFY(m_servidor->escribirEstacionPor(proxy.puerto(), carpetaEstacion.path()));
    QList<Trabajo> trabajos;
    QVERIFY(AnotarTrabajos(carpeta(), trabajos));
    const auto alTerminar = qScopeGuard([] { PlatformPrinter::setFactory({}); });
    VentanaEnServidor estacion(carpetaEstacion.path());
    QVERIFY(estacion.datos.Base.isOpen());
    QVERIFY(estacion.mostrar());
    TfFacturacion *ventana = estacion.ventana.get();
    const auto foco = [] { return QApplication::focusWidget(); };
    const auto tecla = [&](Qt::Key key, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        QTest::keyClick(foco(), key, modificadores);
    };
    const auto enter = [&] { tecla(Qt::Key_Return); };
    const auto vigentes = [&](const QString &numero) {
        return m_servidor
            ->escalar(
                QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '%1' and CODIGO = 0 "
                               "and CANCELADA = 0")
                    .arg(numero))
            .toInt();
    };
    const auto elegir = [ventana](const QString &numero) { elegirEnLaLista(ventana, numero); };
    MessageBoxWatcher mensajes;
    QStringList impresos;
    QTimer respondeImpresion;
    QObject::connect(&respondeImpresion, &QTimer::timeout, [&impresos] {
        if (FGrabando && FGrabando->isVisible()) {
            impresos << FGrabando->FlatPanel1->text();
            FGrabando->done(1);
        }
    });
    respondeImpresion.start(20);
    const auto confirmar = [&] {
        mensajes.clear();
        ventana->bClose1->setFocus();
        enter();
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == ventana; }));
    };
    const auto dicho = [&] { return mensajes.texts().join(QLatin1Char('|')); };

    // Annul 0001-00000008 and reissue it as B 0001-00000042.
    QCOMPARE(foco(), ventana->Cabecera()->RazonSocial());
    for (int i = 0; i < 6; ++i) // customer, branch, number, from, to, "Filtro"
        enter();
    QCOMPARE(foco(), ventana->rb1);
    tecla(Qt::Key_Down);
    enter(); // "Anulacion y Reeimprecion"
    QCOMPARE(foco(), ventana->xA);
    tecla(Qt::Key_Right);
    enter();
    QCOMPARE(foco(), ventana->xSucursal);
    ventana->xSucursal->selectAll();
    QTest::keyClicks(foco(), QStringLiteral("1"));
    enter();
    QCOMPARE(ventana->xNroFactura->valorEntero(), 42);
    enter();
    elegir(QStringLiteral("0001-00000008"));
    if (QTest::currentTestFailed())
        return;
    proxy.alVerElProximoCommit([&proxy] { proxy.cortar(true); });
    proxy.perderRespuestaDelProximoCommit();
    for (int vez = 0; vez < 2; ++vez) {
        confirmar();
        QVERIFY2(dicho().contains(QStringLiteral("puede haberse grabado")) &&
                     dicho().contains(QStringLiteral("B 0001-00000042")),
                 qPrintable(dicho()));
        QCOMPARE(ventana->anulaNro->text(), QStringLiteral("0001-00000008"));
        QCOMPARE(vigentes(QStringLiteral("0001-00000042")), 1);
    }
    qInfo("Mensaje al operador: %s", qPrintable(dicho().replace(QLatin1Char('\n'), QLatin1String(" / "))));
    QVERIFY(impresos.isEmpty());
    proxy.cortar(false);
    confirmar();
    QVERIFY2(dicho().contains(QStringLiteral("se anulo y se reemitio como B 0001-00000042")),
             qPrintable(dicho()));
    QVERIFY2(!dicho().contains(QStringLiteral("otra estacion")), qPrintable(dicho()));
    QCOMPARE(impresos, QStringList{QStringLiteral("B 0001-00000042")});
    QCOMPARE(trabajos.size(), 2);
    QCOMPARE(vigentes(QStringLiteral("0001-00000042")), 1);
    QCOMPARE(vigentes(QStringLiteral("0001-00000008")), 0);
    QCOMPARE(m_servidor->escalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toInt(), 42);
    QVERIFY(ventana->anulaNro->text().isEmpty());

    // Annul B 0001-00000042, the answer lost and the server at hand.
    ventana->Cabecera()->RazonSocial()->setFocus();
    for (int i = 0; i < 6; ++i) // customer, branch, number, from, to, "Filtro"
        enter();
    QCOMPARE(foco(), ventana->rb1);
    enter(); // "Anulacion"; the reissue fields, open since the reissue, are passed by
    ventana->DBGrid1->setFocus();
    elegir(QStringLiteral("0001-00000042"));
    if (QTest::currentTestFailed())
        return;
    const int perdidas = proxy.respuestasPerdidas();
    proxy.perderRespuestaDelProximoCommit();
    confirmar();
    QCOMPARE(proxy.respuestasPerdidas(), perdidas + 1);
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(dicho()));
    QCOMPARE(vigentes(QStringLiteral("0001-00000042")), 0);
    QVERIFY(ventana->anulaNro->text().isEmpty());
    QCOMPARE(trabajos.size(), 2);
}

// The server stops answering (SIGSTOP) while "Filtro" reads the list: the window
// answers within the bound and a second, in Spanish, and lists again once it goes on.
void TestEstacionesAnulacion::servidorCongeladoEnElFiltro()
{
    const pid_t servidor = m_servidor->pid();
    QVERIFY(servidor > 0);
    const auto seguir = qScopeGuard([servidor] { ::kill(servidor, SIGCONT); });
    VentanaEnServidor estacion(carpeta());
    QVERIFY(estacion.datos.Base.isOpen());
    QVERIFY(estacion.mostrar());
    TfFacturacion *ventana = estacion.ventana.get();
    const qint64 limite = estacion.datos.Base.waitLimit().count();
    MessageBoxWatcher mensajes;
    // A filter not read before: its statement is prepared anew too.
    ventana->Cabecera()->Sucursal()->setFocus();
    ventana->Cabecera()->Sucursal()->selectAll();
    QTest::keyClicks(ventana->Cabecera()->Sucursal(), QStringLiteral("1"));
    ventana->FlatButton3->setFocus();
    QCOMPARE(::kill(servidor, SIGSTOP), 0);
    QElapsedTimer reloj;
    reloj.start();
    QTest::keyClick(ventana->FlatButton3, Qt::Key_Return);
    const qint64 respuesta = reloj.elapsed();
    const QString texto = mensajes.texts().join(QLatin1Char('|'));
    QVERIFY2(respuesta < limite + 1000, qPrintable(QString::number(respuesta)));
    QVERIFY2(texto.contains(QStringLiteral("no respondio")), qPrintable(texto));
    qInfo("Mensaje al operador: %s",
          qPrintable(QString(texto).replace(QLatin1Char('\n'), QLatin1String(" / "))));
    QCOMPARE(::kill(servidor, SIGCONT), 0);
    QTest::qWait(1000); // the operator reads the message
    mensajes.clear();
    ventana->FlatButton3->setFocus();
    QTest::keyClick(ventana->FlatButton3, Qt::Key_Return);
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
    QVERIFY(mFacturacion->qFacturacion.isOpen());
    qInfo("CIFRAS servidor congelado en el filtro: limite=%lld ms respuesta=%lld ms",
          static_cast<long long>(limite), static_cast<long long>(respuesta));
}

FACTURACION_TEST_MAIN(TestEstacionesAnulacion)
#include "tst_estaciones_anulacion.moc"
