// Annul, reissue and reprint: what "Confirma" of the annulment window writes, in
// one transaction, what the reprint of a reissued invoice shows, and what stays
// when a step fails, driven by keys over a fresh database.
#include "AnulacionDePrueba.h"
#include "AnulacionFacturas.h"
#include "Aplicacion.h"
#include "Comprobante.h"
#include "DisposicionComprobante.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrabadorComprobante.h"
#include "LineaDePrueba.h"
#include "MessageBoxWatcher.h"
#include "PlatformPrinter.h"
#include "PrinterError.h"
#include "ResultadoGrabacion.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "TmFacturacion.h"
#include "Valida.h"

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>

// Drives the annulment window with keys, or calls AnulacionFacturas directly, and compares the
// messages, the print jobs and the rows left in the database. QtTest runs init and cleanup around
// each data row, so a row has its own database and fixture. A reissue is entered in a set order:
// operation, letter and branch, invoice, confirmation. Tests that watch the FGrabando dialog
// register a handler with alAbrir before confirming, because the dialog's answer is given from
// inside that handler. Results are then read through the fixture's database, where CANCELADA is 0
// for an invoice in force and 11 for an annulled one.
class TestGrabarAnulacion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void anulacion();
    void reemision_data();
    void reemision();
    void valoresDeReimpresion_data();
    void valoresDeReimpresion();
    void falloDeUnPaso_data();
    void falloDeUnPaso();
    void facturaYaNoVigente_data();
    void facturaYaNoVigente();
    void numeroDeReemision_data();
    void numeroDeReemision();
    void reemisionTrasFiltro();
    void facturaDelOtroPrograma();
    void reemisionPorDebajoDelContador();

private:
    using P = AnulacionDePrueba;
    TfFacturacion *mostrar() { return m_prueba->mostrar(); }
    const TestDatabase &db() const { return m_prueba->db; }
    int entero(const QString &sql) const { return db().scalar(sql).toInt(); }
    // What the database holds that an operation may change.
    QStringList estado() const;
    // A reissue of invoice 0001-00000007 as A 0001-00000042 typed from the operation on, up to "Confirma".
    void prepararReemision();

    // Created in init and released in cleanup, so mostrar, db and entero may be used only between
    // the two.
    std::unique_ptr<AnulacionDePrueba> m_prueba;
};

namespace {

// Counts the print jobs; fails them all when asked to.
struct Trabajos
{
    // Raised before the failure is thrown, so a job that fails is counted here but not in
    // terminados.
    int comenzados = 0;
    int terminados = 0;
    // Has to be set after init, which puts it back to false for the next row.
    bool fallar = false;
};

// Shared at file level because the factory makes a new printer object whenever it is called:
// counts kept in the printer would be lost with it.
Trabajos trabajos;

// Stands in for the real printer. Fonts and texts are dropped; what a copy contains is checked
// from its DatosImpresion through impreso, and this class tells only how many jobs began and
// ended.
class ImpresoraContadora : public PlatformPrinter
{
public:
    void select(int) override {}
    void beginDocument() override
    {
        ++trabajos.comenzados;
        // Failing at the start of the document means that no text is drawn and endDocument is not
        // reached, so terminados stays at 0.
        if (trabajos.fallar)
            throw PrinterError(QStringLiteral("La impresora PRUEBA no esta disponible."));
    }
    void setFont(const QString &) override {}
    void drawText(int, int, const QString &) override {}
    void endDocument() override { ++trabajos.terminados; }
};

// The texts of one printed copy as "line column text".
QStringList impreso(const DatosImpresion &datos)
{
    // Runs the same layout a DatosImpresion is given for printing and flattens it, so that a whole
    // copy can be compared as one list. The text is substituted last: printed texts may hold a
    // percent sign, as "21,00%" does, and a later arg call could take it for a placeholder.
    QStringList textos;
    for (const TextoImpreso &texto : DisposicionComprobante(datos))
        textos << QStringLiteral("%1 %2 %3").arg(texto.linea).arg(texto.columna).arg(texto.texto);
    return textos;
}

// One row of a query on the side connection, by column name.
QVariantMap fila(const TestDatabase &db, const QString &sql)
{
    // Returns an empty map when the query fails or finds no row, and ignores rows after the first.
    // Keys are case sensitive, so callers must ask for the column names in capitals, as the
    // database reports them.
    QSqlQuery consulta(db.side());
    QVariantMap valores;
    if (!consulta.exec(sql) || !consulta.next())
        return valores;
    const QSqlRecord registro = consulta.record();
    for (int i = 0; i < registro.count(); ++i)
        valores.insert(registro.fieldName(i), consulta.value(i));
    return valores;
}

// Gives one comparable string per printed line, for example "3|1001|TORNILLO 3/8|10|30,00":
// quantity, code, description, unit price after discount and amount.
QString texto(const LineaImpresion &linea)
{
    return QStringList{linea.cantidad, linea.codigo, linea.descripcion, linea.precioConDescuento,
                       linea.importe}
        .join(QLatin1Char('|'));
}

} // namespace

// Runs before each test function and again before each of its data rows, so that counters,
// triggers and invoices left by one row cannot reach the next.
void TestGrabarAnulacion::init()
{
    m_prueba = std::make_unique<AnulacionDePrueba>();
    // A failed check in init makes QtTest skip the test function, so no test body runs against a
    // database that could not be prepared.
    QVERIFY(m_prueba->db.isValid());
    // The counts and the failure flag outlive the fixture; without this reset the row with the
    // failing printer would affect the rows after it.
    trabajos = {};
    PlatformPrinter::setFactory([] { return std::make_unique<ImpresoraContadora>(); });
}

void TestGrabarAnulacion::cleanup()
{
    // The factory is static state of PlatformPrinter and does not go away with the fixture, so it
    // is taken out here by hand.
    PlatformPrinter::setFactory({});
    m_prueba.reset();
}

// Reads the three tables that annulling and reissuing write, one string per row, on the side
// connection. Comparing two of these lists shows rows added or removed, a changed mark or counter,
// and a line moved to another invoice, since the line's invoice key is among its columns.
QStringList TestGrabarAnulacion::estado() const
{
    QStringList filas;
    QSqlQuery consulta(db().side());
    // Each query is ordered by its first column, the key, so two snapshots of the same data are
    // equal whatever order the rows are stored in.
    for (const char *sql :
         {"select IDCUENTASMOVIMIENTOS, NUMERO, CANCELADA from CUENTASMOVIMIENTOS order by 1",
          "select ID, IDCUENTASMOVIMIENTOS, CANTIDAD, COSTO from ARTICULOSMOVIMIENTOS order by 1",
          "select ID, VALOR from CODIGOS order by 1"}) {
        consulta.exec(QString::fromLatin1(sql));
        while (consulta.next()) {
            QStringList columnas;
            for (int i = 0; i < consulta.record().count(); ++i)
                columnas << consulta.value(i).toString();
            filas << columnas.join(QLatin1Char(' '));
        }
    }
    return filas;
}

// Leaves the window one Enter away from confirming. The operation is chosen first because the
// letter and branch belong to the reissue and are closed for a plain annulment.
void TestGrabarAnulacion::prepararReemision()
{
    m_prueba->elegirReemision();
    m_prueba->datosDeReemision(false, 1);
    // The counter of letter A, branch 1 stands at 41 in the fresh database, so the window proposes
    // 41 + 1 = 42.
    QCOMPARE(m_prueba->ventana->xNroFactura->value(), 42.0);
    QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000007")));
}

// Checks the plain annulment: the invoice row stays and is marked, its lines are deleted, and
// neither the dialog nor a message box appears.
void TestGrabarAnulacion::anulacion()
{
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    bool dialogo = false;
    // The dialog is not expected here. The handler notes that it opened and closes it at once, so
    // a mistake ends in a failed check instead of a test waiting for an answer.
    P::alAbrir(FGrabando, [&dialogo] {
        dialogo = true;
        FGrabando->done(-1);
    });
    QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000007")));
    // Enter acts on the focused control, so picking an invoice has to leave the focus on this
    // button for the key to confirm.
    QVERIFY(w->bClose1->hasFocus());
    P::enter();
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        11);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        0);
    // Nothing else is written and nothing is printed.
    QCOMPARE(entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS")), 1);
    QCOMPARE(entero(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")), 5);
    // Key 101 is 100 * 1 + 1, letter A and branch 1. A plain annulment issues no number, so the
    // counter stays at 41.
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), 41);
    // Lets events still waiting in the queue run first, so that a dialog or box opened with a
    // delay would be seen by the two checks that follow.
    QCoreApplication::processEvents();
    QVERIFY(!dialogo);
    QVERIFY(cajas.texts().isEmpty());
    // The window is cleared and the list shows what the operation left.
    QCOMPARE(w->FIdComprobante, qint64(0));
    QCOMPARE(w->anulaNro->text(), QString());
    // Invoice 1 leaves the list once it is marked, although its row is still in the table; invoice
    // 2 remains.
    QCOMPARE(P::listadas(), QList<qint64>{2});
}

void TestGrabarAnulacion::reemision_data()
{
    // The value the handler passes to done: 1 confirms the print and -1 abandons it. The reissue
    // is stored in both cases, so the database checks are the same for the three rows.
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("falla");
    QTest::addColumn<int>("copias");
    QTest::addColumn<QStringList>("mensajes");
    QTest::newRow("Confirma imprime dos copias") << 1 << false << 2 << QStringList{};
    QTest::newRow("Abandona no imprime") << -1 << false << 0 << QStringList{};
    // The operation is stored already: the operator sees that it was, and why nothing was printed.
    QTest::newRow("la impresora falla")
        << 1 << true << 0
        << QStringList{QStringLiteral("Factura A 0001-00000042 grabada. No se pudo "
                                      "imprimir: La impresora PRUEBA no esta disponible.")};
}

// Follows a whole reissue: the dialog and its reprint, the print jobs, the new invoice row, the
// counter, the moved lines and the cleared window.
void TestGrabarAnulacion::reemision()
{
    QFETCH(int, respuesta);
    QFETCH(bool, falla);
    QFETCH(int, copias);
    QFETCH(QStringList, mensajes);
    // Set before the window is confirmed, because printing happens as soon as the dialog is
    // answered.
    trabajos.fallar = falla;
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    prepararReemision();
    // The window with the invoice picked and its reissue filled in, for the README.
    QVERIFY(w->grab().save(P::carpetaCapturas() + QStringLiteral("/anulacion-factura-elegida.png")));
    QString numero;
    QStringList copia;
    // The number and the reprint are copied out while the dialog is open, since the window is
    // cleared after it closes. The layout is built before done, so copia is filled also in the
    // rows that print nothing.
    P::alAbrir(FGrabando, [&, w, respuesta] {
        numero = FGrabando->FlatPanel1->text();
        // While the dialog is open the window holds the reprint it offers.
        if (w->FReimpresion)
            copia = impreso(*w->FReimpresion);
        FGrabando->done(respuesta);
    });
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), mensajes);
    // Counts finished jobs, one per copy: two after a confirmed print, none when it is abandoned
    // or when the printer fails at the start of the document.
    QCOMPARE(trabajos.terminados, copias);
    QCOMPARE(numero, QStringLiteral("A 0001-00000042"));
    // Quantity 3 from -3, unit price 10,00 from 30, the salesperson's own number, no
    // observation lines although the invoice keeps its observations, 90,00 after the
    // discount of 10 on 100.
    QCOMPARE(copia, (QStringList{
                        QStringLiteral("0 0   "),
                        QStringLiteral("4 54 FACTURA"),
                        QStringLiteral("6 65 10/03/2026"),
                        QStringLiteral("11 6 Gabriel Diaz"),
                        QStringLiteral("11 86 7"),
                        QStringLiteral("12 6 San Martin 1234 2 B 7600 Mar del Plata Buenos Aires Argentina "),
                        QStringLiteral("14 9 RESPONSABLE INSCRIPTO"),
                        QStringLiteral("14 30 CUIT: 20-12345678-9"),
                        QStringLiteral("16 11 Contado"),
                        QStringLiteral("20 2 3"),
                        QStringLiteral("20 10 1001 TORNILLO 3/8"),
                        QStringLiteral("20 69      10,00"),
                        QStringLiteral("20 86      30,00"),
                        QStringLiteral("21 2 4"),
                        QStringLiteral("21 10 1002 TUERCA 3/8"),
                        QStringLiteral("21 69       2,50"),
                        QStringLiteral("21 86      10,00"),
                        QStringLiteral("22 2 1"),
                        QStringLiteral("22 10 A10 ALICATE UNIVERSAL"),
                        QStringLiteral("22 69      60,00"),
                        QStringLiteral("22 86      60,00"),
                        QStringLiteral("45 1 "),
                        QStringLiteral("46 1 "),
                        QStringLiteral("47 75 Descuento:      10,00"),
                        QStringLiteral("50 55      21,00%"),
                        QStringLiteral("50 69      10,50%"),
                        QStringLiteral("51 4     100,00"),
                        QStringLiteral("51 22       0,00"),
                        QStringLiteral("51 37      90,00"),
                        QStringLiteral("51 55      18,90"),
                        QStringLiteral("51 69       0,00"),
                        QStringLiteral("51 86     108,90")}));

    // Stored, whether printed or not.
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        11);
    // The new row is found by its number because its key is generated when it is stored and is not
    // known beforehand.
    const QVariantMap nueva = fila(db(), QStringLiteral("select * from CUENTASMOVIMIENTOS where NUMERO = "
                                                        "'0001-00000042'"));
    QVERIFY(!nueva.isEmpty());
    QCOMPARE(nueva.value(QStringLiteral("IDCTA")).toInt(), 1);
    // The same date as the moved lines and the printed copy, not the day on which the test runs.
    QCOMPARE(nueva.value(QStringLiteral("FECHA")).toDate(), QDate(2026, 3, 10));
    QCOMPARE(nueva.value(QStringLiteral("CODIGO")).toInt(), 0);
    // IMPORTE is the sum before the discount. The other amounts follow from it: 100 - 10 = 90, 21
    // % of 90 is 18,90, and 90 + 18,90 = 108,90 is the SALDO.
    QCOMPARE(nueva.value(QStringLiteral("IMPORTE")).toDouble(), 100.0);
    QCOMPARE(nueva.value(QStringLiteral("BONIFICACION")).toDouble(), 10.0);
    QCOMPARE(nueva.value(QStringLiteral("RECARGO")).toDouble(), 0.0);
    QCOMPARE(nueva.value(QStringLiteral("IVA1")).toDouble(), 18.9);
    QCOMPARE(nueva.value(QStringLiteral("IVA2")).toDouble(), 0.0);
    QCOMPARE(nueva.value(QStringLiteral("IMPUESTOS")).toDouble(), 0.0);
    QCOMPARE(nueva.value(QStringLiteral("SALDO")).toDouble(), 108.9);
    QCOMPARE(nueva.value(QStringLiteral("CANCELADA")).toInt(), 0);
    QCOMPARE(nueva.value(QStringLiteral("IDVENDEDOR")).toInt(), 1);
    QCOMPARE(nueva.value(QStringLiteral("OBSERVACIONES")).toString(),
             QStringLiteral("Entrega en local|Pago al contado"));
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), 42);
    // The moved lines are looked up under this key. They keep their IDs 1 to 3, with quantities
    // still negative and COSTO holding the amount of the whole line: 30 for 3 screws, not 10 each.
    const qint64 clave = nueva.value(QStringLiteral("IDCUENTASMOVIMIENTOS")).toLongLong();
    // The lines move whole to the new invoice.
    QCOMPARE(db().scalar(QStringLiteral(
                             "select list(ID || ' ' || IDARTICULO || ' ' || FECHA || ' ' || CANTIDAD || ' "
                             "' || DETALLE || ' ' || COSTO, ';') from (select * from ARTICULOSMOVIMIENTOS "
                             "where IDCUENTASMOVIMIENTOS = %1 order by ID)")
                             .arg(clave))
                 .toString(),
             QStringLiteral("1 1 2026-03-10 -3 TORNILLO 3/8 30.00;2 2 2026-03-10 -4 TUERCA 3/8 10.00;"
                            "3 4 2026-03-10 -1 ALICATE UNIVERSAL 60.00"));
    // With the lines found under the new key, this shows that they were moved and not copied.
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        0);

    // Cleared: "Anulacion" again, the reissue fields closed with A, 0 and 0; the new invoice listed.
    QVERIFY(w->rb1->isChecked());
    // FOperacion follows the radio buttons: 1 for the plain annulment, 2 when a reissue goes with
    // it.
    QCOMPARE(w->FOperacion, 1);
    QVERIFY(w->xA->isChecked() && !w->xA->isEnabled());
    QCOMPARE(w->xSucursal->value(), 0.0);
    QCOMPARE(w->xNroFactura->value(), 0.0);
    QCOMPARE(w->Cabecera()->RazonSocial()->text(), QString());
    // The annulled invoice is gone from the list and its reissue has taken a place in it, so it
    // could itself be annulled next.
    QCOMPARE(P::listadas(), (QList<qint64>{2, clave}));
}

// Each row names an invoice, the letter and number to reissue it under, and the values expected in
// the reprint. The expected lines are written in sorted order, because the test sorts the printed
// ones before comparing.
void TestGrabarAnulacion::valoresDeReimpresion_data()
{
    QTest::addColumn<qint64>("factura");
    QTest::addColumn<int>("letra");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<int>("categoria");
    QTest::addColumn<QStringList>("lineas");
    QTest::addColumn<QString>("subTotal1");
    QTest::newRow("Inscripto con descuento")
        << qint64(1) << 1 << 42 << "San Martin 1234 2 B 7600 Mar del Plata Buenos Aires Argentina "
        << "7" << 1
        << QStringList{QStringLiteral("1|A10|ALICATE UNIVERSAL|60|60,00"),
                       QStringLiteral("3|1001|TORNILLO 3/8|10|30,00"),
                       QStringLiteral("4|1002|TUERCA 3/8|2,5|10,00")}
        << "90,00";
    // The letter is the operator's choice.
    QTest::newRow("C.Final como A") << qint64(2) << 1 << 42 << ""
                                    << "" << 3 << QStringList{QStringLiteral("1|b20|BROCHA ANCHA|30|30,00")}
                                    << "30,00";
    // No address row; a line without quantity prints a unit price of zero.
    QTest::newRow("sin domicilio, cantidad cero")
        << qint64(20) << 2 << 50 << ""
        << "12" << 1
        << QStringList{QStringLiteral("0|100|CLAVO 2 PULGADAS|0|5,00"),
                       QStringLiteral("3|2001|ARANDELA PLANA|3,33333333333333|10,00")}
        << "23,00";
    // A free-text line and a line whose article is gone are reprinted as a free-text line is printed.
    QTest::newRow("lineas sin articulo")
        << qint64(21) << 2 << 60 << ""
        << "12" << 1
        << QStringList{QStringLiteral("1|999999|ARTICULO DADO DE BAJA|13|13,00"),
                       QStringLiteral("1|999999|FLETE A DOMICILIO|15|15,00"),
                       QStringLiteral("2|1001|TORNILLO 3/8|10|20,00")}
        << "48,00";
}

// Calls AnulacionFacturas without a window or a dialog, to check the values of the reprint before
// any layout. Invoices 20 and 21 are added for each row, whichever invoice the row reissues.
void TestGrabarAnulacion::valoresDeReimpresion()
{
    QFETCH(qint64, factura);
    QFETCH(int, letra);
    QFETCH(int, numero);
    QFETCH(QString, direccion);
    QFETCH(QString, vendedor);
    QFETCH(int, categoria);
    QFETCH(QStringList, lineas);
    QFETCH(QString, subTotal1);
    db().exec(
        QStringLiteral("insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, CODIGO, "
                       "IMPORTE, BONIFICACION, RECARGO, IVA1, CANCELADA, IDVENDEDOR) values (20, 6, "
                       "'0001-00000020', '2026-03-14', 0, 28.33, 5.33, 0, 4.83, 0, 3)"));
    db().exec(QStringLiteral(
        "insert into ARTICULOSMOVIMIENTOS (ID, IDARTICULO, IDCUENTASMOVIMIENTOS, FECHA, "
        "CANTIDAD, DETALLE, COSTO) values (20, 5, 20, '2026-03-14', 0, 'CLAVO 2 PULGADAS', 5)"));
    // Stored with quantity -3 and amount 10, a pair that does not divide evenly; this is the line
    // that gives the long unit price.
    db().exec(QStringLiteral(
        "insert into ARTICULOSMOVIMIENTOS (ID, IDARTICULO, IDCUENTASMOVIMIENTOS, FECHA, "
        "CANTIDAD, DETALLE, COSTO) values (21, 3, 20, '2026-03-14', -3, 'ARANDELA PLANA', 10)"));
    db().exec(
        QStringLiteral("insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, CODIGO, "
                       "IMPORTE, BONIFICACION, RECARGO, IVA1, CANCELADA, IDVENDEDOR) values (21, 6, "
                       "'0001-00000021', '2026-03-14', 0, 48, 0, 0, 10.08, 0, 3)"));
    // Each string is a complete list of values, pasted into the insert as it stands. In order they
    // are a normal line, a line with article 0 and a line whose article is missing.
    for (const char *linea : {"(30, 1, 21, '2026-03-14', -2, 'TORNILLO 3/8', 20)",
                              "(31, 0, 21, '2026-03-14', -1, 'FLETE A DOMICILIO', 15)",
                              "(32, 77, 21, '2026-03-14', -1, 'ARTICULO DADO DE BAJA', 13)"})
        db().exec(
            QStringLiteral("insert into ARTICULOSMOVIMIENTOS (ID, IDARTICULO, IDCUENTASMOVIMIENTOS, FECHA, "
                           "CANTIDAD, DETALLE, COSTO) values %1")
                .arg(QLatin1String(linea)));
    // The window's part is done by hand here: operation, letter, branch and number go straight
    // into the request. No counter seen by the operator is given, as nothing was proposed.
    PedidoAnulacion pedido;
    pedido.idComprobante = factura;
    pedido.operacion = PedidoAnulacion::AnulacionYReemision;
    pedido.letra = letra;
    pedido.sucursal = 1;
    pedido.numero = numero;
    std::optional<Reemision> reemision;
    // Turns an exception from the store into a failed check that shows its text. The result is
    // kept in an optional declared outside, so that the reprint outlives the try block.
    try {
        reemision = AnulacionFacturas(*mFacturacion).Grabar(pedido).reemision;
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
    QVERIFY(reemision);
    // A reference into the local reemision, so it is valid until the end of the test.
    const DatosImpresion &datos = reemision->reimpresion;
    QCOMPARE(datos.letra, letra);
    QCOMPARE(datos.tipoComprobante, int(Comprobante::Factura));
    QCOMPARE(datos.direccion, direccion);
    QCOMPARE(datos.numeroVendedor, vendedor);
    QCOMPARE(datos.categoriaIVA, categoria);
    QCOMPARE(datos.formaPago, 1);
    QStringList impresas;
    for (const LineaImpresion &linea : datos.lineas) {
        // Entries without a quantity are unused places and are left out. The line with quantity 0
        // is kept, because its text is "0" and not empty.
        if (linea.cantidad.isEmpty())
            continue;
        impresas << texto(linea);
        // The print reads every unit price back as a number.
        double precio = 0;
        // Guards the long price too: "3,33333333333333" has to be readable as a number, decimal
        // comma included.
        QVERIFY(IntentarLeerNumero(linea.precioConDescuento, precio));
    }
    // Makes the comparison independent of the order in which the lines come; text order puts
    // "0|100" before "3|2001".
    impresas.sort();
    QCOMPARE(impresas, lineas);
    // The price column is 10 characters wide: in the copy checked by reemision the price "10"
    // appears as five blanks and "10,00".
    QCOMPARE(NumeroDerecha(datos.lineas.front().precioConDescuento, 10).size(), 10);
    QCOMPARE(datos.subTotal1, subTotal1);
    // The counter key is 100 * letter + branch, so letter A gives 101 and letter B gives 201, each
    // left at the number just issued.
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = %1").arg(100 * letra + 1)), numero);
    QCOMPARE(reemision->numeroConLetra, Comprobante::NumeroConLetra(letra, 1, numero));
}

// Each row names a table and a moment for a trigger that makes one step fail. Inserts into
// CUENTASMOVIMIENTOS and updates of CODIGOS or of the lines belong to the reissue, so those rows
// run it; the mark and the deletion of lines are tried with the plain annulment.
void TestGrabarAnulacion::falloDeUnPaso_data()
{
    QTest::addColumn<QString>("disparador");
    QTest::addColumn<bool>("reemision");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("marca") << "CUENTASMOVIMIENTOS BEFORE UPDATE" << false << "Error al Grabar Anulacion";
    QTest::newRow("borrado de lineas")
        << "ARTICULOSMOVIMIENTOS BEFORE DELETE" << false << "Error al Grabar Anulacion";
    QTest::newRow("factura nueva") << "CUENTASMOVIMIENTOS BEFORE INSERT" << true << "Error al Grabar Factura";
    QTest::newRow("contador") << "CODIGOS BEFORE UPDATE" << true << "Error al Grabar NroFactura";
    // The lines are moved by an update, so this trigger stops the operation there. Its message is
    // the one for the annulment, not the one for the new invoice.
    QTest::newRow("lineas movidas") << "ARTICULOSMOVIMIENTOS BEFORE UPDATE" << true
                                    << "Error al Grabar Anulacion";
}

// Makes the database itself refuse one statement, so the failure comes from inside the open
// transaction, and then checks that the snapshot of the three tables is unchanged.
void TestGrabarAnulacion::falloDeUnPaso()
{
    QFETCH(QString, disparador);
    QFETCH(bool, reemision);
    QFETCH(QString, mensaje);
    // The exception has to exist before the trigger that names it can be created. Neither is
    // dropped afterwards, as the database is discarded with the fixture.
    db().exec(QStringLiteral("create exception E_PRUEBA 'falla de prueba'"));
    db().exec(
        QStringLiteral("create trigger T_PRUEBA for %1 as begin exception E_PRUEBA; end").arg(disparador));
    // Taken after the trigger is in place and before the window does anything, so a later
    // difference can come only from the operation.
    const QStringList antes = estado();
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    bool dialogo = false;
    P::alAbrir(FGrabando, [&dialogo] {
        dialogo = true;
        FGrabando->done(-1);
    });
    if (reemision)
        prepararReemision();
    else
        QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000007")));
    P::enter();
    m_prueba->esperarVentana();
    // The step's message, then what the database said.
    QCOMPARE(cajas.texts().size(), 1);
    // The box holds the step's message on its first line and the database's text below it, so the
    // two are checked apart.
    QCOMPARE(cajas.texts().constFirst().section(QLatin1Char('\n'), 0, 0), mensaje);
    QVERIFY(cajas.texts().constFirst().contains(QStringLiteral("falla de prueba")));
    // Everything of the operation is undone: the invoice in force with its lines, the counter as it was.
    QCOMPARE(estado(), antes);
    // Equal tables alone would not show a transaction left open, so that is asked separately.
    QVERIFY(!mFacturacion->Base.inTransaction());
    QVERIFY(!dialogo);
    // After a failed step the window lets go of the picked invoice, unlike a refused number, where
    // numeroDeReemision expects it to stay.
    QCOMPARE(w->FIdComprobante, qint64(0));
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2}));
}

void TestGrabarAnulacion::facturaYaNoVigente_data()
{
    QTest::addColumn<bool>("reemision");
    QTest::newRow("Anulacion") << false;
    QTest::newRow("Anulacion y Reeimprecion") << true;
}

// Another station annulled the invoice after this list was read: it is neither
// annulled again nor reissued.
void TestGrabarAnulacion::facturaYaNoVigente()
{
    // The check that the invoice is still in force has to hold for both operations, so the test
    // runs once with each.
    QFETCH(bool, reemision);
    MessageBoxWatcher cajas;
    // The window reads its list before the mark is changed below, so it still offers invoice 1 as
    // one in force.
    mostrar();
    if (reemision)
        prepararReemision();
    else
        QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000007")));
    db().exec(QStringLiteral("update CUENTASMOVIMIENTOS set CANCELADA = 11 where IDCUENTASMOVIMIENTOS = 1"));
    // Taken after the other station's change: the mark 11 belongs to the expected state, and only
    // what this window writes would show as a difference.
    const QStringList antes = estado();
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{QStringLiteral("La factura ya no esta vigente")});
    QCOMPARE(estado(), antes);
    // The change made above touched only the mark. The three lines still being there shows that
    // the refusal comes before any line is deleted or moved.
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        3);
    QVERIFY(!mFacturacion->Base.inTransaction());
}

// The reissue number is the operator's, below the counter too; it is refused only
// when another station issued since it was proposed and it is not above the counter
// now, and then the window keeps the operation with the next free number.
void TestGrabarAnulacion::numeroDeReemision_data()
{
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<int>("numero"); // typed over the proposal of 42; 0 keeps it
    QTest::addColumn<bool>("otraEstacion");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("grabado"); // the number the reissue is stored under; 0 none
    // 30 is below the counter at 41, yet accepted, because nobody issued since the proposal. The
    // counter then follows it down to 30.
    QTest::newRow("por debajo del contador") << 1 << 30 << false << QString() << 30;
    // Another station stored A 0001-00000042 after the window proposed it.
    QTest::newRow("otra estacion emitio") << 1 << 0 << true
                                          << "El numero A 0001-00000042 no se grabo: otra estacion emitio "
                                             "hasta el A 0001-00000042. Se propone el "
                                             "0001-00000043."
                                          << 43;
    // The other station took the counter to 42, but 50 is above it, so the number is stored
    // without a message.
    QTest::newRow("otra estacion, numero por encima") << 1 << 50 << true << QString() << 50;
    // Branch 100 of letter A would read the counter of letter B, branch 0: it is
    // refused when left, and no number is proposed.
    QTest::newRow("sucursal sin contador propio")
        << 100 << 0 << false << "La sucursal 100 de la letra A no tiene contador" << 0;
}

void TestGrabarAnulacion::numeroDeReemision()
{
    QFETCH(int, sucursal);
    QFETCH(int, numero);
    QFETCH(bool, otraEstacion);
    QFETCH(QString, mensaje);
    QFETCH(int, grabado);
    // Key 200 is what letter A with branch 100 would compute, 100 * 1 + 100, and also letter B
    // with branch 0. With a counter really there, the refusal cannot come from a missing row.
    db().exec(QStringLiteral("insert into CODIGOS (ID, VALOR) values (200, 5)"));
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    m_prueba->elegirReemision();
    m_prueba->datosDeReemision(false, sucursal);
    // This row ends at the branch field: the message appears on leaving it, the number stays at 0
    // and the focus returns so that the branch can be corrected.
    if (grabado == 0) {
        m_prueba->esperarVentana();
        QCOMPARE(cajas.texts(), QStringList{mensaje});
        QCOMPARE(w->xNroFactura->value(), 0.0);
        QCOMPARE(QApplication::focusWidget(), w->xSucursal);
        return;
    }
    QVERIFY(w->xNroFactura->value() > 0);
    if (numero != 0) {
        // Selecting the proposed 42 first makes the typed digits replace it instead of being added
        // to it.
        w->xNroFactura->selectAll();
        P::escribir(QString::number(numero));
    }
    QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000007")));
    if (otraEstacion) {
        // Plays the other station over a second connection, closed at the end of this block. It
        // issues the very number the window proposed, 42.
        const std::unique_ptr<TmFacturacion> otra = db().connect();
        ComprobanteEnEdicion comprobante;
        // Another account than the one of invoice 1, so the later count with IDCTA = 1 cannot take
        // this voucher for the reissue.
        comprobante.idCuenta = 2;
        comprobante.letra = 1;
        comprobante.numero = 42;
        comprobante.fecha = QDate(2026, 3, 15);
        comprobante.totales.subTotal = comprobante.totales.total = 10;
        QVERIFY(GrabadorComprobante(*otra).grabar(comprobante).grabado);
        // The global data module is pointed back to the fixture's own after the second connection,
        // so that the window and the checks below work on the first station.
        mFacturacion = m_prueba->datos.get();
    }
    // Includes the other station's voucher and the counter at 42, so the refusal is compared with
    // what that station left.
    const QStringList antes = estado();
    QString mostrado;
    // Kept as a lambda because the refused row confirms twice and sets the handler again before
    // the second Enter.
    const auto alConfirmar = [&mostrado] {
        P::alAbrir(FGrabando, [&mostrado] {
            mostrado = FGrabando->FlatPanel1->text();
            FGrabando->done(-1);
        });
    };
    alConfirmar();
    P::enter();
    m_prueba->esperarVentana();
    if (!mensaje.isEmpty()) {
        QCOMPARE(cajas.texts(), QStringList{mensaje});
        QCOMPARE(estado(), antes);
        // An empty text means the dialog was not opened: the refusal comes before anything is
        // offered for printing.
        QVERIFY(mostrado.isEmpty());
        QVERIFY(!mFacturacion->Base.inTransaction());
    }
    if (otraEstacion && !mensaje.isEmpty()) {
        // Refused: the picked invoice, the operation and the reissue stay, with the next free number.
        QCOMPARE(w->FIdComprobante, qint64(1));
        QCOMPARE(w->anulaNro->text(), QStringLiteral("0001-00000007"));
        QVERIFY(w->rb2->isChecked());
        QCOMPARE(w->FOperacion, 2);
        QVERIFY(w->xA->isChecked());
        QCOMPARE(w->xSucursal->valorEntero(), 1);
        // The other station left the counter at 42, so the next free number is 43; it is already
        // in the field, and a second Enter is enough.
        QCOMPARE(w->xNroFactura->valorEntero(), 43);
        QVERIFY(w->bClose1->hasFocus());
        // Drops the refusal already checked, so that the check for an empty list below speaks of
        // the second attempt alone.
        cajas.clear();
        alConfirmar();
        P::enter();
        m_prueba->esperarVentana();
    }
    if (grabado == 0)
        return;
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
    const QString nuevo = Comprobante::NumeroAlmacenado(1, grabado);
    QCOMPARE(mostrado, QStringLiteral("A ") + nuevo);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '%1' and IDCTA = 1 "
                              "and CANCELADA = 0")
                   .arg(nuevo)),
        1);
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        11);
    // The counter follows the reissue, down too.
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), grabado);
    QCOMPARE(w->FIdComprobante, qint64(0));
}

// Shows that the reissue works from the invoice that was picked and not from the row the list's
// cursor stands on.
void TestGrabarAnulacion::reemisionTrasFiltro()
{
    TfFacturacion *w = mostrar();
    prepararReemision();
    // Another invoice comes under the cursor; the picked one stays picked.
    w->Cabecera()->NroFactura()->setValue(8);
    w->FlatButton3->click();
    // Confirms that the cursor really moved to invoice 2; without that the rest of the test would
    // prove nothing.
    QCOMPARE(mFacturacion->qFacturacion.field(QStringLiteral("IDCUENTASMOVIMIENTOS")).toLongLong(),
             qint64(2));
    QString cliente;
    P::alAbrir(FGrabando, [&cliente, w] {
        cliente = w->Cabecera()->RazonSocial()->text();
        FGrabando->done(-1);
    });
    // Clicked with the mouse, so the confirmation does not depend on where the filter left the
    // focus.
    QTest::mouseClick(w->bClose1, Qt::LeftButton);
    QCOMPARE(cliente, QStringLiteral("Gabriel Diaz"));
    const QVariantMap nueva = fila(db(), QStringLiteral("select * from CUENTASMOVIMIENTOS where NUMERO = "
                                                        "'0001-00000042'"));
    // Account 1, the amount of 100 and three lines identify invoice 1 as the source; invoice 2 has
    // a single line.
    QCOMPARE(nueva.value(QStringLiteral("IDCTA")).toInt(), 1);
    QCOMPARE(nueva.value(QStringLiteral("IMPORTE")).toDouble(), 100.0);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                   .arg(nueva.value(QStringLiteral("IDCUENTASMOVIMIENTOS")).toLongLong())),
        3);
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        11);
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 2")), 0);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 2")),
        1);
}

// A voucher stored by the invoicing program's store is listed, annulled and
// reissued here, with the counter both programs share.
void TestGrabarAnulacion::facturaDelOtroPrograma()
{
    ComprobanteEnEdicion comprobante;
    comprobante.idCuenta = 1;
    comprobante.idVendedor = 2;
    comprobante.letra = 1;
    // The next number after the counter's 41. Storing it takes the counter to 42, which is why the
    // window proposes 43 further down.
    comprobante.numero = 42;
    comprobante.fecha = QDate(2026, 3, 15);
    // No discount, so both subtotals are 50; 21 % of that is 10,50 and the total is 60,50, which
    // the reissue must keep as its SALDO.
    comprobante.totales.subTotal = comprobante.totales.subTotal1 = 50;
    comprobante.totales.ivaInscripto = 10.5;
    comprobante.totales.total = 60.5;
    // The second observation is left empty, so the stored column ends in the bar: "Entregar|".
    comprobante.observacion1 = QStringLiteral("Entregar");
    comprobante.lineas = {LineaDePrueba(5, QStringLiteral("1001"), QStringLiteral("TORNILLO 3/8"), 50, 1)};
    const ResultadoGrabacion guardada = GrabadorComprobante(*mFacturacion).grabar(comprobante);
    QVERIFY(guardada.grabado);

    TfFacturacion *w = mostrar();
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2, guardada.idComprobante}));
    m_prueba->elegirReemision();
    m_prueba->datosDeReemision(false, 1);
    QCOMPARE(w->xNroFactura->value(), 43.0);
    QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000042")));
    QString numero;
    QStringList lineas;
    // The reprint is read while the dialog is open. The line amount of 50 for 5 pieces gives the
    // unit price "10", salesperson key 2 prints as "3", and the observation comes out blank
    // although the reissue keeps it in the table.
    P::alAbrir(FGrabando, [&numero, &lineas, w] {
        numero = FGrabando->FlatPanel1->text();
        const DatosImpresion datos = w->FReimpresion.value_or(DatosImpresion());
        lineas = {datos.numeroVendedor, datos.lineas[0].cantidad, datos.lineas[0].precioConDescuento,
                  datos.observacion1};
        FGrabando->done(1);
    });
    P::enter();
    QCOMPARE(numero, QStringLiteral("A 0001-00000043"));
    QCOMPARE(lineas, (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("10"),
                                  QStringLiteral("")}));
    QCOMPARE(trabajos.terminados, 2);
    QCOMPARE(entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                        .arg(guardada.idComprobante)),
             11);
    const QVariantMap nueva = fila(db(), QStringLiteral("select * from CUENTASMOVIMIENTOS where NUMERO = "
                                                        "'0001-00000043'"));
    QCOMPARE(nueva.value(QStringLiteral("OBSERVACIONES")).toString(), QStringLiteral("Entregar|"));
    QCOMPARE(nueva.value(QStringLiteral("SALDO")).toDouble(), 60.5);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                   .arg(nueva.value(QStringLiteral("IDCUENTASMOVIMIENTOS")).toLongLong())),
        1);
    // Read through the data module this time, the way the programs see the counter, and not
    // through the test's own query.
    QCOMPARE(mFacturacion->ValorCodigoEntero(101), 43);
    // The invoicing program proposes the number after the reissue.
    QCOMPARE(Comprobante::SiguienteNumero(*mFacturacion, 1, 1), 44);
}

// A reissue below the counter, then the voucher window's numbers: the reissue is the
// operator's repair and sets the counter back; the proposals that follow pass by the
// numbers issued above it, the annulled one included, and an issued number typed again
// is refused, by either store.
void TestGrabarAnulacion::reemisionPorDebajoDelContador()
{
    // No window here: both stores work on this one connection, and the checks read the result
    // through the fixture's database.
    const std::unique_ptr<TmFacturacion> datos = db().connect();
    // Asks anew on each call, so it follows the counter and the issued numbers as the test goes
    // on. Where no number can be proposed it gives 0, which no check below expects.
    const auto proponer = [&] {
        return Comprobante::SiguienteNumero(*datos, Comprobante::LetraA, 1).value_or(0);
    };
    QCOMPARE(proponer(), 42);
    // Invoice A 0001-00000007 reissued as A 0001-00000006, free.
    PedidoAnulacion pedido;
    pedido.idComprobante = 1;
    pedido.operacion = PedidoAnulacion::AnulacionYReemision;
    pedido.letra = Comprobante::LetraA;
    pedido.sucursal = 1;
    pedido.numero = 6;
    // States that 42 was the proposal the operator saw. As the counter has not moved since, number
    // 6 is accepted although it lies below.
    pedido.contadorVisto = ContadorVisto::DePropuesta(Comprobante::LetraA, 1, 42);
    QVERIFY(AnulacionFacturas(*datos).Grabar(pedido).reemision);
    // The counter goes back from 41 to 6, so the proposals that follow start again at 7 and must
    // step over numbers already used.
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), 6);
    // 7 is annulled, still spent.
    QCOMPARE(proponer(), 8);

    ComprobanteEnEdicion c;
    c.idCuenta = 1;
    c.razonSocial = QStringLiteral("Gabriel Diaz");
    c.letra = Comprobante::LetraA;
    c.sucursal = 1;
    c.fecha = QDate(2026, 3, 20);
    c.totales.subTotal = c.totales.total = 10;
    // Takes a fresh proposal before each attempt, so a refusal can come only from the number being
    // issued already and not from a counter that another station moved.
    const auto grabar = [&](qint64 numero) {
        c.numero = numero;
        c.contadorVisto = ContadorVisto::DePropuesta(Comprobante::LetraA, 1, proponer());
        return GrabadorComprobante(*datos).grabar(c);
    };
    // 7 is the annulled invoice: it is above the counter at 6, so it is the search for issued
    // numbers that refuses it.
    const ResultadoGrabacion siete = grabar(7);
    QVERIFY(!siete.grabado);
    QCOMPARE(siete.mensaje,
             QStringLiteral("El numero A 0001-00000007 ya fue emitido. Se propone el 0001-00000008."));
    QCOMPARE(siete.numeroSiguiente, 8);
    // Takes the counter to 8. The 9 after it is already issued, so the proposal skips it.
    QVERIFY(grabar(8).grabado);
    // 9 is in force: the next is 10.
    QCOMPARE(proponer(), 10);
    QVERIFY(grabar(10).grabado);
    // Still one row with this number: the sequence went from 8 to 10 without storing a second 9.
    QCOMPARE(entero(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000009'")),
             1);

    // The reissue of another invoice under a number issued is refused too.
    pedido.idComprobante = 2;
    // The counter is at 10 by now and its proposal is 11. The 9 is refused for being issued, and
    // the message offers that same 11.
    pedido.numero = 9;
    pedido.contadorVisto = ContadorVisto::DePropuesta(Comprobante::LetraA, 1, proponer());
    const ResultadoAnulacion nueve = AnulacionFacturas(*datos).Grabar(pedido);
    QVERIFY2(!nueve.grabado, "reissued under a number issued");
    QCOMPARE(nueve.mensaje,
             QStringLiteral("El numero A 0001-00000009 ya fue emitido. Se propone el 0001-00000011."));
    QCOMPARE(nueve.numeroSiguiente, 11);
    // The refusal leaves the invoice to be replaced in force, so the mark is not written without
    // its reissue.
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 2")), 0);
}

// The class carries Q_OBJECT inside a .cpp, so the generated .moc has to be included here, after
// the class is complete, or the program would not link.
FACTURACION_TEST_MAIN(TestGrabarAnulacion)
#include "tst_grabar_anulacion.moc"
