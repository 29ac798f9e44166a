// "Confirma" in the voucher window: the voucher is stored, an invoice is offered for
// printing and printed twice, and a voucher that could not be stored stays on screen.
#include "Aplicacion.h"
#include "ComprobanteDePrueba.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "PlatformPrinter.h"
#include "PrinterError.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "VentanaDePrueba.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Counts the print jobs; fails them all when asked to.
struct Trabajos
{
    int comenzados = 0;
    int terminados = 0;
    bool fallar = false;
};

class ImpresoraContadora : public PlatformPrinter
{
public:
    explicit ImpresoraContadora(Trabajos &trabajos) : m_trabajos(trabajos) {}
    void select(int) override {}
    void beginDocument() override
    {
        ++m_trabajos.comenzados;
        if (m_trabajos.fallar)
            throw PrinterError(QStringLiteral("La impresora PRUEBA no esta disponible."));
    }
    void setFont(const QString &) override {}
    void drawText(int, int, const QString &) override {}
    void endDocument() override { ++m_trabajos.terminados; }

private:
    Trabajos &m_trabajos;
};

} // namespace

class TestConfirmar : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void facturaGrabadaEImpresaDosVeces();
    void abandonaNoImprime();
    void notaDeCreditoNoSeOfrece();
    void fallaQueConservaElComprobante();
    void fallaDeUnaLinea();
    void reglaDelNumero_data();
    void reglaDelNumero();
    void fallaDeImpresoraTrasGrabar();

private:
    // A complete invoice for a new customer: letter B, branch 1, number 42, two lines.
    TfFacturacion *comprobanteCompleto();
    // Presses "Confirma" and answers the print confirmation with the given result.
    void confirmar(int respuestaImpresion = 1);
    int cuenta(const QString &sql) const { return m_prueba->db.scalar(sql).toInt(); }

    std::unique_ptr<VentanaDePrueba> m_prueba;
    Trabajos m_trabajos;
    QString m_numeroMostrado;
};

void TestConfirmar::init()
{
    m_prueba = std::make_unique<VentanaDePrueba>();
    QVERIFY(m_prueba->db.isValid());
    m_trabajos = {};
    m_numeroMostrado.clear();
    PlatformPrinter::setFactory([this] { return std::make_unique<ImpresoraContadora>(m_trabajos); });
}

void TestConfirmar::cleanup()
{
    PlatformPrinter::setFactory({});
    m_prueba.reset();
}

TfFacturacion *TestConfirmar::comprobanteCompleto()
{
    TfFacturacion *v = m_prueba->mostrar();
    LlenarComprobante(v);
    ProponerNumero(v);
    if (v->Cabecera()->NroFactura()->valorEntero() != 42)
        qWarning("Proposed %lld instead of 42", v->Cabecera()->NroFactura()->valorEntero());
    return v;
}

void TestConfirmar::confirmar(int respuestaImpresion)
{
    ConfirmarComprobante(m_prueba->ventana.get(), m_numeroMostrado, respuestaImpresion);
}

void TestConfirmar::facturaGrabadaEImpresaDosVeces()
{
    MessageBoxWatcher cajas;
    comprobanteCompleto();
    confirmar();
    QCOMPARE(cajas.texts(), QStringList());
    QCOMPARE(m_numeroMostrado, QStringLiteral("B 0001-00000042"));
    QCOMPARE(m_trabajos.comenzados, 2);
    QCOMPARE(m_trabajos.terminados, 2);
    QCOMPARE(
        cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042' and "
                              "CODIGO = 0 and TOTAL = 46.3")),
        1);
    QCOMPARE(cuenta(QStringLiteral("select VALOR from CODIGOS where ID = 201")), 42);
    // The free-text line is stored with article 0.
    QCOMPARE(cuenta(QStringLiteral(
                 "select count(*) from ARTICULOSMOVIMIENTOS m join CUENTASMOVIMIENTOS c on "
                 "c.IDCUENTASMOVIMIENTOS = m.IDCUENTASMOVIMIENTOS where c.NUMERO = "
                 "'0001-00000042' and (m.IDARTICULO = 1 and m.CANTIDAD = -3 or m.IDARTICULO = 0)")),
             2);
    // Cleared for the next voucher.
    QVERIFY(m_prueba->ventana->Cabecera()->RazonSocial()->text().isEmpty());
    QCOMPARE(m_prueba->ventana->Cabecera()->IdCuenta(), 0);
}

void TestConfirmar::abandonaNoImprime()
{
    comprobanteCompleto();
    confirmar(-1);
    QCOMPARE(m_trabajos.comenzados, 0);
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'")),
             1);
    QVERIFY(m_prueba->ventana->Cabecera()->RazonSocial()->text().isEmpty());
}

void TestConfirmar::notaDeCreditoNoSeOfrece()
{
    TfFacturacion *v = comprobanteCompleto();
    v->CambiarTipoComprobante();
    v->CambiarTipoComprobante();
    QCOMPARE(v->FTipoComprobante, int(Comprobante::NotaCredito));
    v->PSubTotal->setText(QStringLiteral("46,30"));
    v->CalcularTotales();
    confirmar();
    QVERIFY(m_numeroMostrado.isEmpty());
    QCOMPARE(m_trabajos.comenzados, 0);
    QCOMPARE(cuenta(QStringLiteral("select CODIGO from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'")),
             6);
}

void TestConfirmar::fallaQueConservaElComprobante()
{
    // The refusal is switched by a row: a trigger dropped elsewhere may live on in the
    // program's metadata cache.
    m_prueba->db.exec(QStringLiteral("create exception PRUEBA_FALLA 'falla de prueba'"));
    m_prueba->db.exec(QStringLiteral("create table PRUEBA_FALLAR (X integer)"));
    m_prueba->db.exec(QStringLiteral("insert into PRUEBA_FALLAR values (1)"));
    m_prueba->db.exec(
        QStringLiteral("create trigger PRUEBA_MOV for CUENTASMOVIMIENTOS before insert as begin "
                       "if (exists(select 1 from PRUEBA_FALLAR)) then exception PRUEBA_FALLA; end"));
    MessageBoxWatcher cajas;
    TfFacturacion *v = comprobanteCompleto();
    confirmar();
    // The step's text first, then what the database said.
    QTRY_COMPARE(cajas.texts().size(), 1);
    QVERIFY(cajas.texts().constFirst().startsWith(QStringLiteral("Error al Grabar Factura\n")));
    QVERIFY(cajas.texts().constFirst().contains(QStringLiteral("falla de prueba")));
    QTRY_COMPARE(QApplication::focusWidget(), v->FlatButton1);
    // Nothing stored, nothing printed, and the typed voucher is still there for another try.
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'CLIENTE NUEVO'")), 0);
    QCOMPARE(m_trabajos.comenzados, 0);
    QCOMPARE(v->Cabecera()->IdCuenta(), 0);
    QCOMPARE(v->Cabecera()->RazonSocial()->text(), QStringLiteral("CLIENTE NUEVO"));
    QCOMPARE(v->LineasFac->Cells(1, 1), QStringLiteral("1001"));

    m_prueba->db.exec(QStringLiteral("delete from PRUEBA_FALLAR"));
    cajas.clear();
    confirmar();
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'CLIENTE NUEVO'")), 1);
    QCOMPARE(m_trabajos.comenzados, 2);
}

// Vouchers in a row in one window. The number is the operator's, below the counter
// too; it is refused only when another station issued since it was proposed and it
// is not above the counter now, and then the voucher stays with the next free number.
void TestConfirmar::reglaDelNumero_data()
{
    QTest::addColumn<bool>("porSucursal");     // the number proposed by leaving the branch
    QTest::addColumn<QList<int>>("tecleados"); // per voucher; 0 keeps the proposal
    QTest::addColumn<QList<int>>("propuestos");
    QTest::addColumn<int>("otraEstacion"); // B 0001 issued elsewhere after the first proposal; 0 none
    QTest::addColumn<QString>("rechazo");  // of the first voucher's first "Confirma"
    QTest::addColumn<int>("reintento");    // typed before confirming again; 0 keeps the proposal
    QTest::addColumn<QList<int>>("grabados");
    QTest::newRow("error de tipeo y arreglo") << true << QList<int>{4200, 43, 0} << QList<int>{42, 4201, 44}
                                              << 0 << QString() << 0 << QList<int>{4200, 43, 44};
    QTest::newRow("otra estacion en el medio")
        << true << QList<int>{0, 0} << QList<int>{42, 44} << 42
        << "El numero B 0001-00000042 no se grabo: otra estacion emitio hasta el B 0001-00000042. Se "
           "propone el 0001-00000043."
        << 0 << QList<int>{43, 44};
    QTest::newRow("otra estacion, numero por debajo")
        << true << QList<int>{30} << QList<int>{42} << 45
        << "El numero B 0001-00000030 no se grabo: otra estacion emitio hasta el B 0001-00000045. Se "
           "propone el 0001-00000046."
        << 0 << QList<int>{46};
    QTest::newRow("otra estacion, numero por encima")
        << true << QList<int>{50} << QList<int>{42} << 42 << QString() << 0 << QList<int>{50};
    // Typed without a proposal: the refusal proposes, and the number typed again is the operator's.
    QTest::newRow("sin propuesta, por debajo")
        << false << QList<int>{30} << QList<int>{0} << 0
        << "El numero B 0001-00000030 no se grabo: no sigue al ultimo emitido, el B 0001-00000041, y no "
           "fue propuesto en esta ventana. Se propone el 0001-00000042."
        << 30 << QList<int>{30};
}

void TestConfirmar::reglaDelNumero()
{
    QFETCH(bool, porSucursal);
    QFETCH(QList<int>, tecleados);
    QFETCH(QList<int>, propuestos);
    QFETCH(int, otraEstacion);
    QFETCH(QString, rechazo);
    QFETCH(int, reintento);
    QFETCH(QList<int>, grabados);
    MessageBoxWatcher cajas;
    TfFacturacion *v = m_prueba->mostrar();
    for (qsizetype i = 0; i < tecleados.size(); ++i) {
        LlenarComprobante(v);
        if (porSucursal)
            ProponerNumero(v);
        else
            QTest::mouseClick(v->Cabecera()->NroFactura(), Qt::LeftButton);
        QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), propuestos[i]);
        if (i == 0 && otraEstacion != 0)
            m_prueba->db.exec(
                QStringLiteral("update CODIGOS set VALOR = %1 where ID = 201").arg(otraEstacion));
        if (tecleados[i] != 0) {
            v->Cabecera()->NroFactura()->setFocus();
            v->Cabecera()->NroFactura()->selectAll();
            VentanaDePrueba::escribir(QString::number(tecleados[i]));
        }
        confirmar();
        if (i == 0 && !rechazo.isEmpty()) {
            QTRY_COMPARE(cajas.texts(), QStringList{rechazo});
            m_prueba->esperarVentana();
            // Nothing stored; the voucher stays with the next free number.
            QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), (otraEstacion ? otraEstacion : 41) + 1);
            QCOMPARE(v->Cabecera()->RazonSocial()->text(), QStringLiteral("CLIENTE NUEVO"));
            QCOMPARE(v->LineasFac->Cells(1, 1), QStringLiteral("1001"));
            QCOMPARE(
                cuenta(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'CLIENTE NUEVO'")),
                0);
            cajas.clear();
            if (reintento != 0) {
                v->Cabecera()->NroFactura()->setFocus();
                v->Cabecera()->NroFactura()->selectAll();
                VentanaDePrueba::escribir(QString::number(reintento));
            }
            confirmar();
        }
        QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
        const QString numero = Comprobante::NumeroAlmacenado(1, grabados[i]);
        QCOMPARE(m_numeroMostrado, QStringLiteral("B ") + numero);
        QCOMPARE(
            cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '%1'").arg(numero)),
            1);
        // The counter follows the number stored, down too.
        QCOMPARE(cuenta(QStringLiteral("select VALOR from CODIGOS where ID = 201")), grabados[i]);
        QVERIFY(v->Cabecera()->RazonSocial()->text().isEmpty());
    }
}

// A line the database refuses: nothing is stored and the focus goes to that line, to mend it.
void TestConfirmar::fallaDeUnaLinea()
{
    m_prueba->db.exec(QStringLiteral("create exception PRUEBA_LINEA 'linea rechazada'"));
    m_prueba->db.exec(
        QStringLiteral("create trigger PRUEBA_LINEA for ARTICULOSMOVIMIENTOS before insert as begin "
                       "if (new.DETALLE = 'FLETE') then exception PRUEBA_LINEA; end"));
    MessageBoxWatcher cajas;
    TfFacturacion *v = comprobanteCompleto();
    confirmar();
    QTRY_COMPARE(cajas.texts().size(), 1);
    QVERIFY(cajas.texts().constFirst().startsWith(QStringLiteral("Error al Grabar Movimientos\n")));
    QVERIFY(cajas.texts().constFirst().contains(QStringLiteral("linea rechazada")));
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'")),
             0);
    QTRY_COMPARE(QApplication::focusWidget(), v->LineasFac);
    QCOMPARE(v->LineasFac->Row(), 2);
    QCOMPARE(v->LineasFac->Col(), 0);
}

void TestConfirmar::fallaDeImpresoraTrasGrabar()
{
    m_trabajos.fallar = true;
    MessageBoxWatcher cajas;
    TfFacturacion *v = comprobanteCompleto();
    confirmar();
    // The operator learns that the invoice is stored, so that it is not typed again.
    QTRY_COMPARE(cajas.texts(),
                 QStringList{QStringLiteral("Factura B 0001-00000042 grabada. No se pudo imprimir: "
                                            "La impresora PRUEBA no esta disponible.")});
    // One attempt only, the voucher stored once, and the window cleared so it cannot be stored again.
    QCOMPARE(m_trabajos.comenzados, 1);
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'")),
             1);
    QVERIFY(v->Cabecera()->RazonSocial()->text().isEmpty());
}

FACTURACION_TEST_MAIN(TestConfirmar)
#include "tst_confirmar.moc"
