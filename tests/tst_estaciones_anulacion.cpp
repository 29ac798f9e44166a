// The annulment window of a station on the loopback server: the server stops
// while the operator has an invoice chosen. "Confirma" says in Spanish that the
// connection was lost and nothing was stored; once the server is back, the window
// lists the invoices again, and the invoice chosen again is annulled and leaves
// the list.
#include "Aplicacion.h"
#include "Dataset.h"
#include "DatasetGrid.h"
#include "FlatButton.h"
#include "FlatEdit.h"
#include "MessageBoxWatcher.h"
#include "ServidorDePrueba.h"
#include "TestMain.h"
#include "VentanaEnServidor.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

class TestEstacionesAnulacion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void anulacionTrasReinicio();

private:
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
    const Dataset &facturas = mFacturacion->qFacturacion;
    const auto elegir = [&] {
        ventana->FlatButton3->setFocus();
        enter(); // "Filtro"
        QCOMPARE(foco(), ventana->rb1);
        QVERIFY(ventana->rb1->isChecked());
        enter();
        QCOMPARE(foco(), ventana->DBGrid1);
        tecla(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 20 && facturas.field(QStringLiteral("NUMERO")).toString() != numero; ++i)
            tecla(Qt::Key_Down);
        QCOMPARE(facturas.field(QStringLiteral("NUMERO")).toString(), numero);
        enter();
        QCOMPARE(foco(), ventana->bClose1);
        QCOMPARE(ventana->anulaNro->text(), numero);
    };
    QCOMPARE(foco(), ventana->eRazonSocial);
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
    // Cleared whatever the outcome, as after every "Confirma".
    QVERIFY(ventana->anulaNro->text().isEmpty());

    QString salida;
    QVERIFY2(m_servidor->arrancar(&salida), qPrintable(salida));
    QCOMPARE(m_servidor->escalar(cancelada).toInt(), 0);
    MessageBoxWatcher mensajes;
    elegir();
    if (QTest::currentTestFailed())
        return;
    enter(); // "Confirma"
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
    QCOMPARE(m_servidor->escalar(cancelada).toInt(), 11);
    QVERIFY(ventana->anulaNro->text().isEmpty());
    const int columna = facturas.columnIndex(QStringLiteral("NUMERO"));
    QVERIFY(facturas.count() > 0);
    for (int fila = 0; fila < facturas.count(); ++fila)
        QVERIFY(facturas.valueAt(fila, columna).toString() != numero);
}

FACTURACION_TEST_MAIN(TestEstacionesAnulacion)
#include "tst_estaciones_anulacion.moc"
