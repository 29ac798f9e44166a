// A day in the annulment window, by keys only and without restarting it: an
// invoice annulled, another reissued under letter B and reprinted, the reissued one
// annulled again; the operation and letter groups are reached by Enter and Tab
// whatever button had the focus on the operation before.
#include "AnulacionDePrueba.h"
#include "Aplicacion.h"
#include "CaptionsEnteros.h"
#include "ImpresoraQueAnota.h"
#include "MessageBoxWatcher.h"
#include "TestMain.h"
#include "TFGrabando.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

class TestJornadaAnulacion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unDiaDeAnulaciones();
    void sucursalRechazada_data();
    void sucursalRechazada();
    void laUltimaDeUnaListaLarga();
    void operacionesALaVista();
    void captionsEnteros();

private:
    using P = AnulacionDePrueba;
    static QWidget *foco() { return QApplication::focusWidget(); }
    // From the cleared window to the list, with the whole list; "Filtro" pressed by Enter or passed by Tab.
    void hastaLaOperacion(bool conFiltro);
    // Moves the list's cursor by arrows to the invoice and picks it with Enter.
    void elegir(const QString &numero);
    int entero(const QString &sql) const { return m_prueba->db.scalar(sql).toInt(); }

    std::unique_ptr<AnulacionDePrueba> m_prueba;
    QList<Trabajo> m_trabajos;
};

void TestJornadaAnulacion::init()
{
    m_prueba = std::make_unique<AnulacionDePrueba>();
    QVERIFY(m_prueba->db.isValid());
    QVERIFY(AnotarTrabajos(m_prueba->db.folder(), m_trabajos));
}

void TestJornadaAnulacion::cleanup()
{
    PlatformPrinter::setFactory({});
    m_prueba.reset();
}

void TestJornadaAnulacion::hastaLaOperacion(bool conFiltro)
{
    TfFacturacion *w = m_prueba->ventana.get();
    QCOMPARE(foco(), w->Cabecera()->RazonSocial());
    for (int i = 0; i < 5; ++i) // branch, number, from, to
        P::enter();
    QCOMPARE(foco(), w->FlatButton3);
    if (conFiltro)
        P::enter();
    else
        P::tecla(Qt::Key_Tab);
    QCOMPARE(foco(), w->rb1);
    QVERIFY(w->rb1->isChecked());
}

void TestJornadaAnulacion::elegir(const QString &numero)
{
    TfFacturacion *w = m_prueba->ventana.get();
    QCOMPARE(foco(), w->DBGrid1);
    P::tecla(Qt::Key_Home, Qt::ControlModifier);
    const Dataset &facturas = mFacturacion->qFacturacion;
    for (int i = 0; i < 20 && facturas.field(QStringLiteral("NUMERO")).toString() != numero; ++i)
        P::tecla(Qt::Key_Down);
    QCOMPARE(facturas.field(QStringLiteral("NUMERO")).toString(), numero);
    P::enter();
    QCOMPARE(foco(), w->bClose1);
    QCOMPARE(w->anulaNro->text(), numero);
}

void TestJornadaAnulacion::unDiaDeAnulaciones()
{
    MessageBoxWatcher cajas;
    TfFacturacion *w = m_prueba->mostrar();
    const QString vigente = QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where NUMERO = '%1'");

    // 1. Annul 0001-00000007.
    hastaLaOperacion(true);
    P::enter(); // "Anulacion" is checked: on to the list
    elegir(QStringLiteral("0001-00000007"));
    P::enter(); // "Confirma"
    QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000007"))), 11);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        0);
    QVERIFY(m_trabajos.isEmpty());
    QVERIFY(cajas.texts().isEmpty());

    // 2. Annul and reissue 0001-00000008 as B 0001-00000042, reprinted on B's printer. The
    // focus stays on "Confirma": Tab over the lines round to the customer.
    QCOMPARE(foco(), w->bClose1);
    P::tecla(Qt::Key_Tab);
    QCOMPARE(foco(), w->DBGrid2);
    P::tecla(Qt::Key_Tab);
    hastaLaOperacion(true);
    P::tecla(Qt::Key_Down);
    QCOMPARE(foco(), w->rb2);
    P::enter(); // checks it and leaves the group: the reissue fields open at the letter
    QCOMPARE(foco(), w->xA);
    P::tecla(Qt::Key_Right);
    P::enter();
    QVERIFY(w->xB->isChecked());
    QCOMPARE(foco(), w->xSucursal);
    w->xSucursal->selectAll();
    P::escribir(QStringLiteral("1"));
    P::enter();
    QCOMPARE(foco(), w->xNroFactura);
    QCOMPARE(w->xNroFactura->valorEntero(), 42);
    P::enter();
    elegir(QStringLiteral("0001-00000008"));
    QString confirmado;
    P::alAbrir(FGrabando, [&confirmado] {
        confirmado = FGrabando->FlatPanel1->text();
        FGrabando->done(1);
    });
    P::enter();
    m_prueba->esperarVentana();
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
    QCOMPARE(confirmado, QStringLiteral("B 0001-00000042"));
    QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000008"))), 11);
    QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000042"))), 0);
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 201")), 42);
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), 41);
    QCOMPARE(m_trabajos.size(), 2);
    for (const Trabajo &copia : m_trabajos) {
        QCOMPARE(copia.impresora, 4);
        QVERIFY2(copia.textos.contains(QStringLiteral("b20 BROCHA ANCHA")),
                 qPrintable(copia.textos.join(QLatin1Char('|'))));
    }

    // 3. Annul the reissued invoice: Tab from "Confirma" over the lines round to the
    // customer, and on past "Filtro": the operation is reached at "Anulacion" although
    // "Anulacion y Reeimprecion" had the focus last. With "Anulacion" the reissue
    // fields take no part, whatever the reissue before left in them: Enter goes on
    // to the list.
    QCOMPARE(foco(), w->bClose1);
    QVERIFY(w->rb1->isChecked());
    QVERIFY(w->xA->isChecked());
    P::tecla(Qt::Key_Tab);
    QCOMPARE(foco(), w->DBGrid2);
    P::tecla(Qt::Key_Tab);
    hastaLaOperacion(false);
    P::enter();
    QCOMPARE(foco(), w->DBGrid1);
    for (QWidget *reemision : std::initializer_list<QWidget *>{w->xA, w->xB, w->xSucursal, w->xNroFactura})
        QVERIFY(!reemision->isEnabled());
    elegir(QStringLiteral("0001-00000042"));
    P::enter();
    QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000042"))), 11);
    QCOMPARE(m_trabajos.size(), 2);
    QVERIFY(cajas.texts().isEmpty());
    QCOMPARE(
        entero(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where CODIGO = 0 and CANCELADA = 0")),
        0);
}

// A reissue branch that has no counter of its letter is refused with its reason:
// when it is left for the number (the focus stays for the operator to mend it, and
// mended, the reissue goes on by keys), or, set past that, by the store at "Confirma".
void TestJornadaAnulacion::sucursalRechazada_data()
{
    QTest::addColumn<bool>("letraB");
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<bool>("alConfirmar");
    QTest::addColumn<QString>("mensaje"); // its beginning
    QTest::newRow("sin contador") << false << 0 << false
                                  << QStringLiteral("La sucursal 0 de la letra A no tiene contador");
    QTest::newRow("sin contador, letra B")
        << true << 5 << false << QStringLiteral("La sucursal 5 de la letra B no tiene contador");
    // Its key would be that of the counter B 0001.
    QTest::newRow("mas alla de los contadores de su letra")
        << false << 101 << false << QStringLiteral("La sucursal 101 de la letra A no tiene contador");
    QTest::newRow("al confirmar") << false << 101 << true
                                  << QStringLiteral(
                                         "Error al Grabar NroFactura\nLa sucursal 101 de la letra");
}

void TestJornadaAnulacion::sucursalRechazada()
{
    QFETCH(bool, letraB);
    QFETCH(int, sucursal);
    QFETCH(bool, alConfirmar);
    QFETCH(QString, mensaje);
    MessageBoxWatcher cajas;
    TfFacturacion *w = m_prueba->mostrar();
    const QString vigente = QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where NUMERO = '%1'");
    hastaLaOperacion(true);
    P::tecla(Qt::Key_Down);
    P::enter();
    QCOMPARE(foco(), w->xA);
    if (letraB)
        P::tecla(Qt::Key_Right);
    P::enter();
    QCOMPARE(foco(), w->xSucursal);
    w->xSucursal->selectAll();
    if (alConfirmar) {
        // Past the check on leaving it, as a click elsewhere would leave it.
        P::escribir(QStringLiteral("1"));
        P::enter();
        w->xSucursal->setValue(sucursal);
        P::enter();
        elegir(QStringLiteral("0001-00000008"));
        P::enter(); // "Confirma"
        m_prueba->esperarVentana();
        QCOMPARE(cajas.texts().size(), 1);
        QVERIFY2(cajas.texts().constFirst().startsWith(mensaje), qPrintable(cajas.texts().constFirst()));
        QVERIFY(cajas.texts().constFirst().endsWith(QStringLiteral("no tiene contador")));
        // Nothing stored; the window is cleared, as after any failed step.
        QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000008"))), 0);
        QCOMPARE(w->FIdComprobante, qint64(0));
        QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 201")), 41);
        return;
    }
    P::escribir(QString::number(sucursal));
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{mensaje});
    QCOMPARE(w->xNroFactura->valorEntero(), 0);
    QCOMPARE(foco(), w->xSucursal);
    cajas.clear();

    // Mended.
    w->xSucursal->selectAll();
    P::escribir(QStringLiteral("1"));
    P::enter();
    QCOMPARE(foco(), w->xNroFactura);
    QCOMPARE(w->xNroFactura->valorEntero(), 42);
    P::enter();
    elegir(QStringLiteral("0001-00000008"));
    QString confirmado;
    P::alAbrir(FGrabando, [&confirmado] {
        confirmado = FGrabando->FlatPanel1->text();
        FGrabando->done(1);
    });
    P::enter();
    m_prueba->esperarVentana();
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
    QCOMPARE(confirmado,
             (letraB ? QStringLiteral("B ") : QStringLiteral("A ")) + QStringLiteral("0001-00000042"));
    QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000008"))), 11);
    // The counter of the reissue moved, the other letter's did not.
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), letraB ? 41 : 42);
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 201")), letraB ? 42 : 41);
}

// In the list of every invoice in force, read by pages, Ctrl+End goes to the last
// invoice at once, also after the list was read again.
void TestJornadaAnulacion::laUltimaDeUnaListaLarga()
{
    m_prueba->db.exec(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 300) do begin "
        "insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, CODIGO, IMPORTE, "
        "CANCELADA, IDVENDEDOR) values (1000 + :i, 8, '0003-' || lpad(:i, 8, '0'), '2026-04-01', 0, 1, 0, "
        "0); "
        "i = i + 1; end end"));
    MessageBoxWatcher cajas;
    TfFacturacion *w = m_prueba->mostrar();
    const Dataset &facturas = mFacturacion->qFacturacion;
    for (int ultima : {299, 298}) {
        hastaLaOperacion(false);
        P::enter();
        QCOMPARE(foco(), w->DBGrid1);
        QVERIFY(facturas.canFetchMore());
        P::tecla(Qt::Key_End, Qt::ControlModifier);
        QVERIFY(!facturas.canFetchMore());
        QCOMPARE(facturas.position(), facturas.count() - 1);
        QCOMPARE(w->DBGrid1->currentIndex().row(), facturas.count() - 1);
        const QString numero = QStringLiteral("0003-%1").arg(ultima, 8, 10, QLatin1Char('0'));
        QCOMPARE(facturas.field(QStringLiteral("NUMERO")).toString(), numero);
        P::enter();
        QCOMPARE(w->anulaNro->text(), numero);
        P::enter(); // "Confirma"
        QCOMPARE(
            entero(
                QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where NUMERO = '%1'").arg(numero)),
            11);
        QCOMPARE(foco(), w->bClose1);
        P::tecla(Qt::Key_Tab);
        P::tecla(Qt::Key_Tab);
    }
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
}

// The operation buttons show the window's focus colour as the other fields do, and
// lie inside the frame of their group, so that the colour never covers its line.
void TestJornadaAnulacion::operacionesALaVista()
{
    TfFacturacion *w = m_prueba->mostrar();
    const QRect dentro = w->fltgrpbx2->contentsRect();
    hastaLaOperacion(true);
    for (QRadioButton *enfocado : {w->rb1, w->rb2}) {
        QCOMPARE(foco(), enfocado);
        for (QRadioButton *boton : {w->rb1, w->rb2}) {
            QVERIFY2(dentro.contains(boton->geometry()), qPrintable(boton->objectName()));
            const QColor esperado = boton == enfocado ? w->FColorFoco : w->FColorNormal;
            // The corner beside the indicator, above the caption: background only.
            const QImage imagen = boton->grab().toImage();
            QCOMPARE(imagen.pixelColor(imagen.width() - 1, 0).rgb(), esperado.rgb());
        }
        P::tecla(Qt::Key_Down);
    }
}

// Every caption of the window whole, also with the reissue fields open and the operation focused.
void TestJornadaAnulacion::captionsEnteros()
{
    TfFacturacion *w = m_prueba->mostrar();
    QStringList cortados = CaptionsEnteros::cortados(w);
    hastaLaOperacion(true);
    P::tecla(Qt::Key_Down);
    P::enter();
    cortados += CaptionsEnteros::cortados(w);
    w->grab().save(QDir(P::carpetaCapturas()).filePath(QStringLiteral("anulacion-reemision.png")));
    cortados.removeDuplicates();
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QStringLiteral("\n"))));
}

FACTURACION_TEST_MAIN(TestJornadaAnulacion)
#include "tst_jornada_anulacion.moc"
