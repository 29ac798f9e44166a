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

class TestJornadaAnulacion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unDiaDeAnulaciones();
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
    QCOMPARE(foco(), w->eRazonSocial);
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
    // "Anulacion y Reeimprecion" had the focus last.
    QCOMPARE(foco(), w->bClose1);
    QVERIFY(w->rb1->isChecked());
    QVERIFY(w->xA->isChecked());
    P::tecla(Qt::Key_Tab);
    QCOMPARE(foco(), w->DBGrid2);
    P::tecla(Qt::Key_Tab);
    hastaLaOperacion(false);
    P::enter();
    // The reissue fields stay open once opened: the letter is reached at its checked
    // button (B had the focus last), and a branch with a counter lets the focus go on.
    QCOMPARE(foco(), w->xA);
    P::enter();
    QCOMPARE(foco(), w->xSucursal);
    w->xSucursal->selectAll();
    P::escribir(QStringLiteral("1"));
    P::enter();
    P::enter();
    elegir(QStringLiteral("0001-00000042"));
    P::enter();
    QCOMPARE(entero(vigente.arg(QStringLiteral("0001-00000042"))), 11);
    QCOMPARE(m_trabajos.size(), 2);
    QVERIFY(cajas.texts().isEmpty());
    QCOMPARE(
        entero(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where CODIGO = 0 and CANCELADA = 0")),
        0);
}

// Every caption of the window whole, also with the reissue fields open and the operation focused.
void TestJornadaAnulacion::captionsEnteros()
{
    TfFacturacion *w = m_prueba->mostrar();
    QStringList cortados = CaptionsEnteros::cortados(w);
    hastaLaOperacion(true);
    P::tecla(Qt::Key_Down);
    QCOMPARE(w->rb2->palette().color(QPalette::Window), w->FColorFoco);
    P::enter();
    cortados += CaptionsEnteros::cortados(w);
    w->grab().save(QDir(P::carpetaCapturas()).filePath(QStringLiteral("anulacion-reemision.png")));
    cortados.removeDuplicates();
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QStringLiteral("\n"))));
}

FACTURACION_TEST_MAIN(TestJornadaAnulacion)
#include "tst_jornada_anulacion.moc"
