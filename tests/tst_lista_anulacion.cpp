// The annulment window's invoice list: what it lists, its filters, the lines that
// follow its cursor, the pick of an invoice and of the operation, the reissue
// number and the completeness check, driven by keys over a fresh database.
#include "AnulacionDePrueba.h"
#include "Aplicacion.h"
#include "FiltroFacturas.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "MessageBoxWatcher.h"
#include "TestMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

// Some tests show the annulment window and work it with keys and clicks; others build a
// FiltroFacturas, turn it into a statement with ArmarConsultaFacturas and open it on
// mFacturacion->qFacturacion without showing the window. That global dataset feeds the invoice
// list, and moving its cursor refills the lines in qMovFac, while the picked invoice is kept apart
// in the window's FIdComprobante. Because the datasets are shared, init and cleanup rebuild the
// whole set-up for each case. Rows added directly to the database reach the list once it is opened
// or filtered again.
class TestListaAnulacion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ventanaAlMostrarse();
    void arranqueEnOrden();
    void listaLarga();
    void filtros_data();
    void filtros();
    void fechasEnPaginas_data();
    void fechasEnPaginas();
    void filtroPorTeclas();
    void lineasSiguenAlCursor();
    void elegirFactura_data();
    void elegirFactura();
    void listaVaciaNoEligeNada();
    void numeroDeReemision_data();
    void numeroDeReemision();
    void faltanDatos_data();
    void faltanDatos();

private:
    using P = AnulacionDePrueba;
    // The window belongs to m_prueba; the returned pointer is for use within the test.
    TfFacturacion *mostrar() { return m_prueba->mostrar(); }
    TfFacturacion *v() const { return m_prueba->ventana.get(); }

    // Replaced for each case; arranqueEnOrden empties it early to do its own start-up.
    std::unique_ptr<AnulacionDePrueba> m_prueba;
};

namespace {

// Gives the object name instead of a pointer, so a failed comparison tells which field had the
// focus. With no focus it gives a fixed text and does not follow a null pointer.
QString foco()
{
    const QWidget *campo = QApplication::focusWidget();
    return campo ? campo->objectName() : QStringLiteral("(ninguno)");
}

// Besides the test data: invoices of another day, number and branch, and a credit
// note, a receipt and an annulled invoice under the very number of one of them.
void agregarComprobantes(const TestDatabase &db)
{
    // The places stand for movement id, account, number, date, voucher code and annulling
    // movement. Code 0 with CANCELADA 0 is an invoice in force; anything else must stay out of the
    // list.
    const QString insertar = QStringLiteral(
        "insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, CODIGO, IMPORTE, "
        "CANCELADA, IDVENDEDOR) values (%1, %2, '%3', '%4', %5, 10, %6, 0)");
    // In force, branch 0001, account 8: the row that the number filter must find.
    db.exec(insertar.arg(10)
                .arg(8)
                .arg(QStringLiteral("0001-00000123"), QStringLiteral("2026-03-01"))
                .arg(0)
                .arg(0));
    // In force with the same number 123 but branch 0002, so it tells whether the branch takes part
    // in the comparison.
    db.exec(insertar.arg(11)
                .arg(4)
                .arg(QStringLiteral("0002-00000123"), QStringLiteral("2026-02-20"))
                .arg(0)
                .arg(0));
    // Same number, date and account as id 10; just the voucher code differs. A filter that lost
    // its "codigo = 0" would list this row too.
    db.exec(insertar.arg(12)
                .arg(8)
                .arg(QStringLiteral("0001-00000123"), QStringLiteral("2026-03-01"))
                .arg(6)
                .arg(0));
    db.exec(insertar.arg(13)
                .arg(8)
                .arg(QStringLiteral("0001-00000123"), QStringLiteral("2026-03-01"))
                .arg(5)
                .arg(0));
    // Code 0 like a normal invoice, but with another movement's id in CANCELADA, which marks it as
    // annulled.
    db.exec(insertar.arg(14)
                .arg(8)
                .arg(QStringLiteral("0001-00000123"), QStringLiteral("2026-03-01"))
                .arg(0)
                .arg(11));
}

} // namespace

void TestListaAnulacion::init()
{
    m_prueba = std::make_unique<AnulacionDePrueba>();
    // If the database could not be made, QtTest skips the test function instead of running it on
    // missing tables.
    QVERIFY(m_prueba->db.isValid());
}

void TestListaAnulacion::cleanup()
{
    m_prueba.reset();
}

// Checks the state that the other tests start from: size, focus, list, chosen operation, empty
// dates and closed reissue fields.
void TestListaAnulacion::ventanaAlMostrarse()
{
    TfFacturacion *w = mostrar();
    QCOMPARE(w->size(), QSize(965, 479));
    QCOMPARE(w->windowTitle(), QStringLiteral("EMPRESA DE PRUEBA S.A. - Facturacion"));
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    // Only the two invoices in force: no credit note, receipt or annulled invoice.
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2}));
    // The statement is checked as text, and the opening list carries no further condition although
    // the branch field already holds 1.
    QCOMPARE(
        mFacturacion->qFacturacion.lines(),
        (QStringList{
            QStringLiteral(
                "select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = CUENTAS.IDCTA"),
            QStringLiteral(" and codigo = 0 and cancelada = 0 ")}));
    QCOMPARE(w->DBGrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("RAZONSOCIAL"));
    // The list has a current row from the start, but zero means that no invoice has been picked
    // yet.
    QCOMPARE(w->FIdComprobante, qint64(0));
    QCOMPARE(w->FOperacion, 1);
    QCOMPARE(w->FCodigoTipo, 0);
    QCOMPARE(w->Cabecera()->TipoComprobante()->text(), QStringLiteral("Factura"));
    QVERIFY(w->rb1->isChecked());
    QVERIFY(w->xA->isChecked());
    QVERIFY(w->eFecha->vacia());
    QVERIFY(w->eFechaH->vacia());
    QCOMPARE(w->Cabecera()->Sucursal()->value(), 1.0);
    // The letter, branch and number of the reissue stay disabled while the operation is 1, plain
    // annulment.
    for (QWidget *cerrado : std::initializer_list<QWidget *>{w->xA, w->xB, w->xSucursal, w->xNroFactura})
        QVERIFY(!cerrado->isEnabled());
    for (QWidget *soloMuestra :
         std::initializer_list<QWidget *>{w->Cabecera()->Direccion(), w->Cabecera()->Cuit(),
                                          w->Cabecera()->Telefono(), w->Cabecera()->GrupoIVA()})
        QVERIFY(!soloMuestra->isEnabled());
    // No voucher body, seen or unseen, and no unseen customer fields: the reprint is
    // built from the stored invoice.
    for (const char *nombre : {"LineasFac", "PTotal", "eDescuento", "eVendedor", "eDescG", "eRecarG"})
        QVERIFY2(!w->findChild<QWidget *>(QString::fromLatin1(nombre)), nombre);
    // isHidden tells whether a widget was hidden on purpose, so a header field created and then
    // concealed would be caught here.
    for (const QWidget *campo : w->Cabecera()->findChildren<QWidget *>())
        QVERIFY2(!campo->isHidden(), qPrintable(campo->objectName()));
    QCOMPARE(w->Panel3->text(),
             QStringLiteral("[Control] Ayuda de clientes   |   [Control+T] Tipo de comprobante   "
                            "|   [F10] Impresoras"));
}

// As the program starts: the window is made before the data module and the dialogs.
void TestListaAnulacion::arranqueEnOrden()
{
    // The ready-made set-up is dropped first, so that its window, data and dialogs do not exist
    // beside the ones built here.
    m_prueba.reset();
    TestDatabase db;
    TfFacturacion ventana;
    // The result is kept in a variable because it has to outlive the showing and closing of the
    // window below.
    const auto datos = db.connect();
    {
        // The inner block destroys the dialogs first, while the data and the window still exist.
        FormSet dialogos;
        ventana.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ventana));
        QCOMPARE(P::listadas(), (QList<qint64>{1, 2}));
        ventana.findChild<QPushButton *>(QStringLiteral("Cerrar"))->click();
        QVERIFY(!ventana.isVisible());
    }
}

// The list of every invoice in force comes in batches as it is browsed; the cursor
// and the picked invoice go as far as the list does.
void TestListaAnulacion::listaLarga()
{
    // A single statement adds 600 invoices with ids 1000 to 1599, all on one date and for account
    // 8. lpad fills the number up to eight digits.
    m_prueba->db.exec(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 600) do begin "
        "insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, CODIGO, IMPORTE, "
        "CANCELADA, "
        "IDVENDEDOR) values (1000 + :i, 8, '0003-' || lpad(:i, 8, '0'), '2026-04-01', 0, 1, 0, 0); "
        "i = i + 1; end end"));
    TfFacturacion *w = mostrar();
    // The 600 new invoices and the two that the test data has in force.
    const int todas = 602;
    // Right after opening, the list must hold a part of the rows; otherwise the key below would
    // prove nothing about later batches.
    QVERIFY(w->DBGrid1->model()->rowCount() < todas);
    w->DBGrid1->setFocus();
    // One Ctrl+End reads the pages left and goes to the last invoice.
    P::tecla(Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w->DBGrid1->model()->rowCount(), todas);
    // Positions count from 0, so the last of 602 rows is 601, and the dataset and the grid must
    // agree on it.
    QCOMPARE(mFacturacion->qFacturacion.position(), todas - 1);
    QCOMPARE(w->DBGrid1->currentIndex().row(), todas - 1);
    // The id is read from the dataset at its cursor, so the check below compares the pick with the
    // row really reached.
    const qint64 ultima =
        mFacturacion->qFacturacion.field(QStringLiteral("IDCUENTASMOVIMIENTOS")).toLongLong();
    P::enter();
    QCOMPARE(w->FIdComprobante, ultima);
    QCOMPARE(w->anulaRS->text(), QStringLiteral("ZAPATERIA LUNA"));
}

// Each row gives the filter values, the conditions they must add to the statement and the ids that
// must be listed. Zero and an invalid date mean that the value is not given.
void TestListaAnulacion::filtros_data()
{
    QTest::addColumn<qint64>("sucursal");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<qint64>("cuenta");
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QStringList>("condiciones");
    QTest::addColumn<QList<qint64>>("ids");
    const QDate sin;
    // In force: 1 (Diaz, 10/03, 0001-7), 2 (GALLO, 12/03, 0001-8), 10 (LUNA, 01/03, 0001-123),
    // 11 (EL SOL, 20/02, 0002-123).
    QTest::newRow("nada") << qint64(1) << qint64(0) << qint64(0) << sin << sin << QStringList{}
                          << QList<qint64>{1, 2, 10, 11};
    // Branch 1 and number 123 are looked up as one number, so 0002-00000123 is left out, as are
    // the three vouchers with the same number that are not in force.
    QTest::newRow("numero sin letra")
        << qint64(1) << qint64(123) << qint64(0) << sin << sin
        << QStringList{QStringLiteral(" and NUMERO = :nro")} << QList<qint64>{10};
    // The reverse case: a number without a branch adds no condition either, and the list stays
    // complete.
    QTest::newRow("numero sin sucursal") << qint64(0) << qint64(123) << qint64(0) << sin << sin
                                         << QStringList{} << QList<qint64>{1, 2, 10, 11};
    // IDCTA exists in both joined tables, so the condition has to name the table it means.
    QTest::newRow("cliente") << qint64(1) << qint64(0) << qint64(1) << sin << sin
                             << QStringList{QStringLiteral(" and CUENTASMOVIMIENTOS.IDCTA = :cta")}
                             << QList<qint64>{1};
    // The first day belongs to the range: invoice 10 is of 01/03 itself, and 11, of 20/02, drops
    // out.
    QTest::newRow("desde") << qint64(0) << qint64(0) << qint64(0) << QDate(2026, 3, 1) << sin
                           << QStringList{QStringLiteral(" and fecha >= :dfecha")} << QList<qint64>{1, 2, 10};
    // The last day counts too: invoice 1 is of 10/03, while 2, of 12/03, drops out.
    QTest::newRow("hasta") << qint64(0) << qint64(0) << qint64(0) << sin << QDate(2026, 3, 10)
                           << QStringList{QStringLiteral(" and fecha <= :hfecha")}
                           << QList<qint64>{1, 10, 11};
    QTest::newRow("ambas, incluidas")
        << qint64(0) << qint64(0) << qint64(0) << QDate(2026, 3, 10) << QDate(2026, 3, 12)
        << QStringList{QStringLiteral(" and fecha between :dfecha and :hfecha")} << QList<qint64>{1, 2};
    QTest::newRow("el mismo dia") << qint64(0) << qint64(0) << qint64(0) << QDate(2026, 3, 1)
                                  << QDate(2026, 3, 1)
                                  << QStringList{QStringLiteral(" and fecha between :dfecha and :hfecha")}
                                  << QList<qint64>{10};
    // Dates in reverse order are not swapped. BETWEEN with a lower bound above the upper one
    // matches nothing, so the list is empty.
    QTest::newRow("desde despues de hasta")
        << qint64(0) << qint64(0) << qint64(0) << QDate(2026, 3, 12) << QDate(2026, 3, 1)
        << QStringList{QStringLiteral(" and fecha between :dfecha and :hfecha")} << QList<qint64>{};
    // Beside a number or a customer the date is written as "fecha + 0". The dates compared are the
    // same, but a plain index on fecha cannot serve the expression.
    QTest::newRow("todo junto") << qint64(1) << qint64(7) << qint64(1) << QDate(2026, 3, 1)
                                << QDate(2026, 3, 31)
                                << QStringList{QStringLiteral(" and NUMERO = :nro"),
                                               QStringLiteral(" and CUENTASMOVIMIENTOS.IDCTA = :cta"),
                                               QStringLiteral(" and fecha + 0 between :dfecha and :hfecha")}
                                << QList<qint64>{1};
}

// Works on the query alone, without showing the window: first the text of the statement, then the
// rows it brings.
void TestListaAnulacion::filtros()
{
    QFETCH(qint64, sucursal);
    QFETCH(qint64, numero);
    QFETCH(qint64, cuenta);
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QStringList, condiciones);
    QFETCH(QList<qint64>, ids);
    agregarComprobantes(m_prueba->db);
    FiltroFacturas filtro;
    filtro.sucursal = sucursal;
    filtro.numero = numero;
    filtro.idCuenta = cuenta;
    // An invalid QDate leaves the member unset, which is how the filter expresses an open end.
    if (desde.isValid())
        filtro.desde = desde;
    if (hasta.isValid())
        filtro.hasta = hasta;
    const ConsultaFacturas consulta = ArmarConsultaFacturas(filtro);
    // The fixed part must be one first line, with the conditions following in the order number,
    // customer, date.
    QCOMPARE(consulta.lineas,
             QStringList{QStringLiteral(
                 "select * from CUENTASMOVIMIENTOS, CUENTAS where CUENTASMOVIMIENTOS.IDCTA = CUENTAS.IDCTA "
                 "and codigo = 0 and cancelada = 0 ")} +
                 condiciones);
    // No value becomes statement text, typed or chosen: one statement per kind of filter.
    for (const QString &linea : consulta.lineas.mid(1))
        QVERIFY2(!QString(linea)
                      .remove(QStringLiteral("+ 0"))
                      .contains(QRegularExpression(QStringLiteral("[0-9]"))),
                 qPrintable(linea));
    // The dataset receives the statement from this call, which also supplies values for :nro,
    // :cta, :dfecha and :hfecha.
    consulta.AbrirEn(mFacturacion->qFacturacion);
    QCOMPARE(P::listadas(), ids);
}

void TestListaAnulacion::fechasEnPaginas_data()
{
    QTest::addColumn<QDate>("desde");
    QTest::addColumn<QDate>("hasta");
    QTest::addColumn<QList<qint64>>("ids");
    // Keys 1000-1199 on 03/04, 1200-1399 on 02/04, 1400-1599 on 01/04: the first page
    // of 256 ends inside 02/04, and the date order is not the key order.
    const auto tramo = [](qint64 desde) {
        QList<qint64> ids;
        for (qint64 id = desde; id < desde + 200; ++id)
            ids << id;
        return ids;
    };
    // Date order puts invoice 2 (12/03) first, then 1400-1599, 1200-1399 and 1000-1199. Invoice 1,
    // of 10/03, is before the range. The first 256 rows are 1 + 200 + 55, so the page ends at key
    // 1254.
    QTest::newRow("desde") << QDate(2026, 3, 11) << QDate()
                           << QList<qint64>{2} + tramo(1400) + tramo(1200) + tramo(1000);
    QTest::newRow("entre") << QDate(2026, 3, 11) << QDate(2026, 4, 2)
                           << QList<qint64>{2} + tramo(1400) + tramo(1200);
    // Without a lower bound invoices 1 and 2 come first, which moves the end of the page by one
    // row, to key 1253.
    QTest::newRow("hasta") << QDate() << QDate(2026, 4, 2) << QList<qint64>{1, 2} + tramo(1400) + tramo(1200);
}

// Lists narrowed by dates come in pages by date and key: each row once, in date
// order, whichever page a day starts or ends in.
void TestListaAnulacion::fechasEnPaginas()
{
    QFETCH(QDate, desde);
    QFETCH(QDate, hasta);
    QFETCH(QList<qint64>, ids);
    // The integer division :i / 200 gives 0, 1 or 2, so the date is 1 April plus 2, 1 or 0 days:
    // the highest keys get the earliest date.
    m_prueba->db.exec(QStringLiteral(
        "execute block as declare i integer = 0; begin while (i < 600) do begin "
        "insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, CODIGO, IMPORTE, "
        "CANCELADA, IDVENDEDOR) values (1000 + :i, 8, '0003-' || lpad(:i, 8, '0'), "
        "dateadd(day, 2 - :i / 200, date '2026-04-01'), 0, 1, 0, 0); i = i + 1; end end"));
    FiltroFacturas filtro;
    if (desde.isValid())
        filtro.desde = desde;
    if (hasta.isValid())
        filtro.hasta = hasta;
    Dataset &facturas = mFacturacion->qFacturacion;
    ArmarConsultaFacturas(filtro).AbrirEn(facturas);
    // Each case has more rows than one page (601, 401 and 402), so opening must stop at exactly
    // 256.
    QCOMPARE(facturas.count(), 256);
    // Reads the remaining pages. A row repeated or lost where two pages meet would show in the
    // list compared below.
    facturas.fetchRest();
    QList<qint64> listadas;
    const int clave = facturas.columnIndex(QStringLiteral("IDCUENTASMOVIMIENTOS"));
    // Rows are read by position in the dataset, so the comparison covers their order as well as
    // their presence.
    for (int fila = 0; fila < facturas.count(); ++fila)
        listadas << facturas.valueAt(fila, clave).toLongLong();
    QCOMPARE(listadas, ids);
}

// Goes through the filter fields in key order, then checks the two ways back to the full list: a
// cancelled customer lookup and an emptied name.
void TestListaAnulacion::filtroPorTeclas()
{
    agregarComprobantes(m_prueba->db);
    TfFacturacion *w = mostrar();
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2, 10, 11}));
    m_prueba->elegirCliente(QStringLiteral("ZAPATERIA"));
    QCOMPARE(w->Cabecera()->IdCuenta(), qint64(8));
    // Choosing a customer does not rebuild the list; "Filtro" does.
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2, 10, 11}));
    P::enter();
    QCOMPARE(foco(), QStringLiteral("eSucursal"));
    P::enter();
    QCOMPARE(foco(), QStringLiteral("eNroFactura"));
    P::enter();
    QCOMPARE(foco(), QStringLiteral("eFecha"));
    // Eight digits are enough, without separators, read as day, month and year.
    P::escribir(QStringLiteral("01032026"));
    QCOMPARE(w->eFecha->fecha(), std::optional<QDate>(QDate(2026, 3, 1)));
    // Ctrl+T in a date changes the caption only.
    P::tecla(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(w->Cabecera()->TipoComprobante()->text(), QStringLiteral("Nota de Debito"));
    // The voucher type has changed to code 2, yet the list must go on showing invoices, both now
    // and after "Filtro" below.
    QCOMPARE(w->FCodigoTipo, 2);
    QCOMPARE(foco(), QStringLiteral("eFecha"));
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2, 10, 11}));
    P::enter();
    QCOMPARE(foco(), QStringLiteral("eFechaH"));
    P::escribir(QStringLiteral("01032026"));
    // Delete empties the whole date, so the upper end stays open and the filter has a lower bound
    // only.
    P::tecla(Qt::Key_Delete);
    QVERIFY(w->eFechaH->vacia());
    P::tecla(Qt::Key_Tab);
    QCOMPARE(foco(), QStringLiteral("FlatButton3"));
    // Enter on "Filtro" rebuilds the list and moves the focus on to the operation buttons.
    P::enter();
    QCOMPARE(foco(), QStringLiteral("rb1"));
    // Of the vouchers of account 8, invoice 10 is the one in force. It is dated on the very day
    // typed as the start.
    QCOMPARE(P::listadas(), (QList<qint64>{10}));
    QVERIFY(w->grab().save(P::carpetaCapturas() + QStringLiteral("/anulacion-filtrada.png")));

    // Escape in the customer lookup clears the whole window and lists everything again.
    P::alAbrir(BuscarCliente, [] { BuscarCliente->done(-1); });
    w->Cabecera()->RazonSocial()->setFocus();
    P::tecla(Qt::Key_Control);
    m_prueba->esperarVentana();
    QCOMPARE(w->Cabecera()->RazonSocial()->text(), QString());
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2, 10, 11}));

    // So does an empty customer name, left, after a filter.
    m_prueba->elegirCliente(QStringLiteral("ZAPATERIA"));
    // The list is narrowed again first, since otherwise the return to four invoices could not be
    // noticed.
    w->FlatButton3->click();
    QCOMPARE(P::listadas(), (QList<qint64>{10}));
    w->Cabecera()->RazonSocial()->setFocus();
    w->Cabecera()->RazonSocial()->clear();
    // Clearing the text alone is not enough: it is leaving the field that drops the account and
    // resets dates, voucher type and list.
    P::enter();
    QCOMPARE(w->Cabecera()->IdCuenta(), qint64(0));
    QVERIFY(w->eFecha->vacia());
    QCOMPARE(w->Cabecera()->TipoComprobante()->text(), QStringLiteral("Factura"));
    QCOMPARE(P::listadas(), (QList<qint64>{1, 2, 10, 11}));
}

void TestListaAnulacion::lineasSiguenAlCursor()
{
    // Besides its article line, invoice 8 holds a free-text line (article 0) and a line
    // whose article is gone: all are listed, the two without article under the free-text code.
    for (const char *linea : {"(50, 0, 2, '2026-03-12', -1, 'FLETE A DOMICILIO', 15)",
                              "(51, 77, 2, '2026-03-12', -2, 'SIN ARTICULO', 8)"})
        m_prueba->db.exec(
            QStringLiteral("insert into ARTICULOSMOVIMIENTOS (ID, IDARTICULO, IDCUENTASMOVIMIENTOS, "
                           "FECHA, CANTIDAD, DETALLE, COSTO) values %1")
                .arg(QLatin1String(linea)));
    TfFacturacion *w = mostrar();
    // A reference and not a copy, so its count follows the cursor of the invoice list.
    const Dataset &lineas = mFacturacion->qMovFac;
    // Starting on another invoice makes the move to number 8 a real change of row. Both have three
    // lines, so the cell texts below are what tells them apart.
    QVERIFY(m_prueba->irAFactura(QStringLiteral("0001-00000007")));
    QCOMPARE(lineas.count(), 3);
    QVERIFY(m_prueba->irAFactura(QStringLiteral("0001-00000008")));
    QCOMPARE(lineas.count(), 3);
    QStringList filas;
    const QAbstractItemModel *grilla = w->DBGrid2->model();
    for (int fila = 0; fila < grilla->rowCount(); ++fila) {
        QStringList celdas;
        for (int columna = 0; columna < 4; ++columna)
            celdas << grilla->index(fila, columna).data().toString();
        filas << celdas.join(QLatin1Char('|'));
    }
    // Quantities are shown as stored, negative for a sale. The last column is the stored cost
    // without multiplying: the line of -2 at 8 shows 8,00 and not 16,00.
    QCOMPARE(filas, (QStringList{QStringLiteral("b20|BROCHA ANCHA|-1|30,00"),
                                 QStringLiteral("999999|FLETE A DOMICILIO|-1|15,00"),
                                 QStringLiteral("999999|SIN ARTICULO|-2|8,00")}));
    // Moving the cursor picks nothing.
    QCOMPARE(w->FIdComprobante, qint64(0));
}

// Zero stands for the mouse, as it is not a key that the other rows use.
void TestListaAnulacion::elegirFactura_data()
{
    QTest::addColumn<int>("tecla");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Tab deja la lista") << int(Qt::Key_Tab);
    QTest::newRow("doble clic") << 0;
}

// The three ways of picking must have the same effect: the id is kept, the four labels are filled
// and the focus goes to bClose1.
void TestListaAnulacion::elegirFactura()
{
    QFETCH(int, tecla);
    TfFacturacion *w = mostrar();
    QVERIFY(m_prueba->irAFactura(QStringLiteral("0001-00000007")));
    if (tecla != 0) {
        P::tecla(Qt::Key(tecla));
    } else {
        // The cell is looked up at the dataset's cursor, which irAFactura has just placed, so the
        // click lands on that same invoice.
        const QModelIndex celda = w->DBGrid1->model()->index(mFacturacion->qFacturacion.position(), 1);
        const QPoint donde = w->DBGrid1->visualRect(celda).center();
        // A real double click starts with a single one, so that is sent first.
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, donde);
        QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, donde);
    }
    QCOMPARE(w->FIdComprobante, qint64(1));
    QCOMPARE(w->anulaFec->text(), QStringLiteral("10/03/2026"));
    QCOMPARE(w->anulaNro->text(), QStringLiteral("0001-00000007"));
    QCOMPARE(w->anulaRS->text(), QStringLiteral("Gabriel Diaz"));
    QCOMPARE(w->anulaImp->text(), QStringLiteral("108,90"));
    QCOMPARE(foco(), QStringLiteral("bClose1"));

    // The pick stays while the list is rebuilt and its cursor moves.
    w->Cabecera()->NroFactura()->setValue(8);
    w->FlatButton3->click();
    QCOMPARE(P::listadas(), (QList<qint64>{2}));
    // The row under the cursor is now another invoice. Taking it from the list at confirmation
    // time would annul the wrong one, so the id must still be 1.
    QCOMPARE(w->FIdComprobante, qint64(1));
    QCOMPARE(w->anulaNro->text(), QStringLiteral("0001-00000007"));
}

void TestListaAnulacion::listaVaciaNoEligeNada()
{
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    // The invoices are marked as annulled behind the open window, and "Filtro" then reads the list
    // again and finds none.
    m_prueba->db.exec(QStringLiteral("update CUENTASMOVIMIENTOS set CANCELADA = 11"));
    w->FlatButton3->click();
    QCOMPARE(P::listadas(), QList<qint64>{});
    // The lines of the last invoice shown must go as well, since there is no current row for them
    // to belong to.
    QCOMPARE(mFacturacion->qMovFac.count(), 0);
    w->DBGrid1->setFocus();
    // Enter still moves on to the button, but without a current row the picked id stays 0 and the
    // labels stay blank.
    P::enter();
    QCOMPARE(w->FIdComprobante, qint64(0));
    QCOMPARE(w->anulaNro->text(), QString());
    QCOMPARE(foco(), QStringLiteral("bClose1"));
    // This Enter presses the button, and the completeness check answers because no invoice was
    // picked.
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{QStringLiteral("Debe cargar: Nro.Factura")});
}

void TestListaAnulacion::numeroDeReemision_data()
{
    QTest::addColumn<bool>("letraB");
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("mensaje");
    // The proposed number is one more than the stored counter, which is a separate row for each
    // letter.
    QTest::newRow("B sucursal 1 lee 201") << true << 1 << 42 << "xNroFactura" << QString();
    QTest::newRow("A sucursal 1 lee 101") << false << 1 << 31 << "xNroFactura" << QString();
    // A branch without counter gives number 0, keeps the focus on the branch and explains why in a
    // box.
    QTest::newRow("sin fila de contador")
        << false << 3 << 0 << "xSucursal" << QStringLiteral("La sucursal 3 de la letra A no tiene contador");
}

// Chooses a reissue, enters letter and branch, and checks the number proposed. Then it goes back
// to plain annulment to see the fields close again.
void TestListaAnulacion::numeroDeReemision()
{
    QFETCH(bool, letraB);
    QFETCH(int, sucursal);
    QFETCH(int, numero);
    QFETCH(QString, foco);
    QFETCH(QString, mensaje);
    // Counter 101 is set to a known value, so letter A must propose 30 + 1 = 31.
    m_prueba->db.exec(QStringLiteral("update CODIGOS set VALOR = 30 where ID = 101"));
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    m_prueba->elegirReemision();
    QCOMPARE(w->FOperacion, 2);
    // The column variable foco hides the function of that name in this scope; the leading ::
    // reaches the function.
    QCOMPARE(::foco(), QStringLiteral("xA"));
    for (QWidget *abierto :
         std::initializer_list<QWidget *>{w->Panel1AB, w->xA, w->xB, w->xSucursal, w->xNroFactura})
        QVERIFY(abierto->isEnabled());
    m_prueba->datosDeReemision(letraB, sucursal);
    m_prueba->esperarVentana();
    // Letter A is kept as 1 and B as 2.
    QCOMPARE(w->FLetraReemision, letraB ? 2 : 1);
    QCOMPARE(w->xNroFactura->value(), double(numero));
    // A branch without counter is refused on the way to the number, with its reason.
    QCOMPARE(::foco(), foco);
    QCOMPARE(cajas.texts(), mensaje.isEmpty() ? QStringList{} : QStringList{mensaje});

    // "Anulacion" again closes the reissue fields, whatever they hold: Enter goes on to the list.
    w->rb1->setFocus();
    QCOMPARE(::foco(), QStringLiteral("rb1"));
    P::enter();
    QCOMPARE(w->FOperacion, 1);
    for (QWidget *cerrado :
         std::initializer_list<QWidget *>{w->Panel1AB, w->xA, w->xB, w->xSucursal, w->xNroFactura})
        QVERIFY(!cerrado->isEnabled());
    QCOMPARE(::foco(), QStringLiteral("DBGrid1"));
}

// Branch 0 means that the reissue fields are left untouched.
void TestListaAnulacion::faltanDatos_data()
{
    QTest::addColumn<bool>("elegir");
    QTest::addColumn<bool>("reemision");
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("nada elegido") << false << false << 0 << "Debe cargar: Nro.Factura";
    QTest::newRow("reemision sin nada")
        << false << true << 0 << "Debe cargar: Nro.Factura Sucursal Nro.Factura Nuevo";
    // The two spaces after the colon are intended here: the invoice is no longer missing, but the
    // space before the next item remains.
    QTest::newRow("reemision sin sucursal ni numero")
        << true << true << 0 << "Debe cargar:  Sucursal Nro.Factura Nuevo";
    // "Confirma" is clicked while a branch without counter holds the focus.
    QTest::newRow("reemision sin contador") << true << true << 3 << "Debe cargar:  Nro.Factura Nuevo";
}

void TestListaAnulacion::faltanDatos()
{
    QFETCH(bool, elegir);
    QFETCH(bool, reemision);
    QFETCH(int, sucursal);
    QFETCH(QString, mensaje);
    MessageBoxWatcher cajas;
    TfFacturacion *w = mostrar();
    if (elegir)
        QVERIFY(m_prueba->elegirFactura(QStringLiteral("0001-00000007")));
    if (reemision) {
        m_prueba->elegirReemision();
        if (sucursal != 0) {
            // The branch without counter is refused on the way to the number; this is about "Confirma".
            m_prueba->datosDeReemision(false, sucursal);
            m_prueba->esperarVentana();
            // The refusal of the branch has already raised its own box; it is cleared so that the
            // comparison below sees the one from "Confirma".
            cajas.clear();
        }
    }
    // A mouse click reaches the button from whichever field has the focus, including a branch
    // field that refuses to go on to the number.
    QTest::mouseClick(w->bClose1, Qt::LeftButton);
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{mensaje});
    QCOMPARE(cajas.captions(), QStringList{QStringLiteral("Facturacion")});
    // Nothing is written and the window keeps its state.
    QCOMPARE(foco(), QStringLiteral("bClose1"));
    // The refusal must not lose the picked invoice or the chosen operation, so the user can add
    // what is missing and confirm again.
    QCOMPARE(w->FIdComprobante, elegir ? qint64(1) : qint64(0));
    QCOMPARE(w->FOperacion, reemision ? 2 : 1);
    // The test data already holds one voucher annulled by movement 11, so the count must still be
    // 1.
    QCOMPARE(
        m_prueba->db.scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where CANCELADA = 11"))
            .toInt(),
        1);
}

// As the class lives in this .cpp file, its moc output is included after it; without that the
// slots could not be found or linked.
FACTURACION_TEST_MAIN(TestListaAnulacion)
#include "tst_lista_anulacion.moc"
