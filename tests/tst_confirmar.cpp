// "Confirma" in the voucher window: the voucher is stored, an invoice is offered for
// printing and printed twice, and a voucher that could not be stored stays on screen.
#include "Aplicacion.h"
#include "ErrorImpresora.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "ImpresoraPlataforma.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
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

class ImpresoraContadora : public ImpresoraPlataforma
{
public:
    explicit ImpresoraContadora(Trabajos &trabajos) : m_trabajos(trabajos) {}
    void seleccionar(int) override {}
    void comenzarDocumento() override
    {
        ++m_trabajos.comenzados;
        if (m_trabajos.fallar)
            throw ErrorImpresora(QStringLiteral("La impresora PRUEBA no esta disponible."));
    }
    void fijarFuente(const QString &) override {}
    void dibujarTexto(int, int, const QString &) override {}
    void terminarDocumento() override { ++m_trabajos.terminados; }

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
    void numeroTomadoPorOtraEstacion();
    void fallaDeUnaLinea();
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
    ImpresoraPlataforma::fijarFabrica([this] { return std::make_unique<ImpresoraContadora>(m_trabajos); });
}

void TestConfirmar::cleanup()
{
    ImpresoraPlataforma::fijarFabrica({});
    m_prueba.reset();
}

TfFacturacion *TestConfirmar::comprobanteCompleto()
{
    TfFacturacion *v = m_prueba->mostrar();
    v->eRazonSocial->setText(QStringLiteral("CLIENTE NUEVO"));
    v->FCategoriaIVA = 3;
    v->FLetra = Comprobante::LetraB;
    v->eSucursal->setValue(1);
    v->eNroFactura->setValue(42);
    const QStringList filas[] = {{QStringLiteral("    3"), QStringLiteral("1001"),
                                  QStringLiteral("TORNILLO 3/8"), QStringLiteral("     12,10"),
                                  QStringLiteral(" 0,00"), QStringLiteral("     12,10"),
                                  QStringLiteral("     36,30"), QStringLiteral("1")},
                                 {QStringLiteral("    1"), QStringLiteral("999999"), QStringLiteral("FLETE"),
                                  QStringLiteral("     10,00"), QStringLiteral(" 0,00"),
                                  QStringLiteral("     10,00"), QStringLiteral("     10,00"), QString()}};
    for (int row = 1; row <= 2; ++row)
        for (int col = 0; col < 8; ++col)
            v->LineasFac->setCells(col, row, filas[row - 1][col]);
    v->PSubTotal->setText(QStringLiteral("46,30"));
    v->CalcularTotales();
    return v;
}

void TestConfirmar::confirmar(int respuestaImpresion)
{
    VentanaDePrueba::alAbrir(FGrabando, [this, respuestaImpresion] {
        m_numeroMostrado = FGrabando->FlatPanel1->text();
        FGrabando->done(respuestaImpresion);
    });
    m_prueba->ventana->FlatButton1->click();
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
    QVERIFY(m_prueba->ventana->eRazonSocial->text().isEmpty());
    QCOMPARE(m_prueba->ventana->FIdCuenta, 0);
}

void TestConfirmar::abandonaNoImprime()
{
    comprobanteCompleto();
    confirmar(-1);
    QCOMPARE(m_trabajos.comenzados, 0);
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'")),
             1);
    QVERIFY(m_prueba->ventana->eRazonSocial->text().isEmpty());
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
    QCOMPARE(v->FIdCuenta, 0);
    QCOMPARE(v->eRazonSocial->text(), QStringLiteral("CLIENTE NUEVO"));
    QCOMPARE(v->LineasFac->Cells(1, 1), QStringLiteral("1001"));

    m_prueba->db.exec(QStringLiteral("delete from PRUEBA_FALLAR"));
    cajas.clear();
    confirmar();
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'CLIENTE NUEVO'")), 1);
    QCOMPARE(m_trabajos.comenzados, 2);
}

void TestConfirmar::numeroTomadoPorOtraEstacion()
{
    MessageBoxWatcher cajas;
    TfFacturacion *v = comprobanteCompleto();
    // Another station issues B 0001-00000042 after this one proposed it.
    m_prueba->db.exec(QStringLiteral("update CODIGOS set VALOR = 42 where ID = 201"));
    confirmar();
    QTRY_COMPARE(cajas.texts().size(), 1);
    QVERIFY2(cajas.texts().first().contains(QStringLiteral("B 0001-00000042")),
             qPrintable(cajas.texts().first()));
    QCOMPARE(v->eNroFactura->valorEntero(), 43);
    QCOMPARE(v->eRazonSocial->text(), QStringLiteral("CLIENTE NUEVO"));
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'CLIENTE NUEVO'")), 0);

    cajas.clear();
    confirmar();
    QCOMPARE(cajas.texts(), QStringList());
    QCOMPARE(m_numeroMostrado, QStringLiteral("B 0001-00000043"));
    QCOMPARE(cuenta(QStringLiteral("select VALOR from CODIGOS where ID = 201")), 43);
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
    QVERIFY(v->eRazonSocial->text().isEmpty());
}

FACTURACION_TEST_MAIN(TestConfirmar)
#include "tst_confirmar.moc"
