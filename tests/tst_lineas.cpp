// The line grid, the totals, payment, salesperson and receipt amount of the
// voucher window, driven by keys over a fresh database.
#include "Aplicacion.h"
#include "Comprobante.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "Importes.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "TestMain.h"
#include "Valida.h"
#include "VentanaDePrueba.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

// Simulated keys and clicks go to a live voucher window, and cell texts, focus, total panels and
// message boxes are compared with literal expectations. QtTest runs init before and cleanup after
// each test function and each data row, so a window and its database serve one case. The tests
// call mostrarEnGrilla to show the window with focus on the grid, and the typing helpers then send
// keys to whatever holds the focus, which makes the order of the steps part of the test. A grid
// row runs from quantity (column 0) through code, description, price, discount, discounted price
// and amount to the article id (column 7), and rows count from 1.
class TestLineas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineaPorCodigo_data();
    void lineaPorCodigo();
    void codigoDesconocidoYLineaLibre();
    void lineaPorBusqueda();
    void decimalesEnCeldas();
    void flechasYEnterSinCantidad();
    void borrarLinea_data();
    void borrarLinea();
    void completarLaFila24();
    void cantidadNoEntera();
    void vendedor();
    void pagoYTarjeta();
    void descuentoGlobalAlEntrar_data();
    void descuentoGlobalAlEntrar();
    void reciboYTotales();
    void capturaConTresLineas();
    void porcentajeDosDecimales_data();
    void porcentajeDosDecimales();
    void porcentajeFueraDeRango_data();
    void porcentajeFueraDeRango();
    void importeQueNoCabe();
    void confirmaFueraDeLimites();
    void largoDeCampos_data();
    void largoDeCampos();

private:
    using P = VentanaDePrueba;
    // The pointer is borrowed from m_prueba, so it must not be kept beyond the test that asked for
    // it.
    TfFacturacion *v() const { return m_prueba->ventana.get(); }
    // Column comes first and row second, the same order that setCells takes.
    QString celda(int col, int row) const { return m_prueba->celda(col, row); }
    // Shows the window with a customer that passes to the grid: chosen by name, or typed as new.
    TfFacturacion *mostrarEnGrilla(const QString &cliente = QString());
    // Quantity and code, then Enter through price, discount and discounted price.
    void lineaCompleta(const QString &cantidad, const QString &codigo);
    // Complete lines in rows 1 to n, as the keys leave them: quantity 1, amount equal to the row.
    void llenar(int filas);
    // A free-text line of quantity 1 typed up to its discount cell, with that price.
    void lineaLibreHastaDescuento(const QString &precio);

    // Holds the database and the window of the running case; init fills it and cleanup empties it.
    std::unique_ptr<VentanaDePrueba> m_prueba;
};

// A new object per case means that a line, a rate or a customer left by one test cannot change the
// totals of the next.
void TestLineas::init()
{
    m_prueba = std::make_unique<VentanaDePrueba>();
    // A failed check in init makes QtTest skip the test function, so no test types into a window
    // that has no database behind it.
    QVERIFY(m_prueba->db.isValid());
}

// QtTest calls this after a failed test too, so the window is gone before the next init builds
// another.
void TestLineas::cleanup()
{
    m_prueba.reset();
}

// With no name, the customer is just the typed text "Mostrador"; otherwise the name is handed to
// elegirCliente, which brings in that customer's tax group and discount. Tests that expect the 10
// % discount must therefore pass "Gabriel".
TfFacturacion *TestLineas::mostrarEnGrilla(const QString &cliente)
{
    TfFacturacion *ventana = m_prueba->mostrar();
    if (cliente.isEmpty())
        ventana->Cabecera()->RazonSocial()->setText(QStringLiteral("Mostrador"));
    else
        m_prueba->elegirCliente(cliente);
    // The helpers name no target widget, so without this the first typed quantity would land in a
    // header field.
    ventana->LineasFac->setFocus();
    return ventana;
}

// The cursor must stand on the quantity of the row. Afterwards it is on the quantity of the next
// row, or out of the grid if the row was 24. The code has to be a known article: the free-text
// code stops at the description as well, and the four Enters would leave that line unfinished on
// its discounted price.
void TestLineas::lineaCompleta(const QString &cantidad, const QString &codigo)
{
    P::escribir(cantidad);
    P::enter();
    P::escribir(codigo);
    // One Enter each for the code, the price, the discount and the discounted price. The last one
    // computes the amount.
    for (int i = 0; i < 4; ++i)
        P::enter();
}

// Cells are set directly instead of typed, which makes a full grid cheap to prepare. Quantity 1
// and an amount equal to the row number give sums that are easy to check: 23 rows add up to 23 x
// 24 / 2 = 276.
void TestLineas::llenar(int filas)
{
    GrillaTexto *grilla = v()->LineasFac;
    for (int row = 1; row <= filas; ++row) {
        // Width 10 pads on the left as the price and amount cells do, so row 7 becomes six spaces
        // and "7,00".
        const QString importe = Importes::TextoCelda(row, 10);
        const QStringList linea{QStringLiteral("    1"),
                                QString::number(row),
                                QStringLiteral("LINEA %1").arg(row),
                                importe,
                                QStringLiteral(" 0,00"),
                                importe,
                                importe,
                                QString::number(row)};
        // The position in the list is the column number, so the eight entries above must stay in
        // grid order. Column 7 receives the row number as article id, which lets a test follow a
        // line that moves.
        for (int col = 0; col < 8; ++col)
            grilla->setCells(col, row, linea[col]);
    }
}

// The four totals are, in order, the net subtotal, the first tax, the second tax and the total.
// The same article is sold in the three rows, so the differences come from the customer's tax
// group.
void TestLineas::lineaPorCodigo_data()
{
    QTest::addColumn<QString>("cliente");
    // The rate is text with a decimal point because it is put into the SQL statement as it stands,
    // while the expected amounts carry the regional comma.
    QTest::addColumn<QString>("tasa2");
    QTest::addColumn<QString>("precio");
    QTest::addColumn<QString>("importe");
    QTest::addColumn<QStringList>("totales");
    // Two at 10,00 make 20,00; 21 % of that is 4,20, giving 24,20. The second tax stays at 0,00
    // although its rate is 10.5.
    QTest::newRow("Inscripto, precio neto") << ""
                                            << "10.5"
                                            << "     10,00"
                                            << "     20,00"
                                            << QStringList{QStringLiteral("20,00"), QStringLiteral("4,20"),
                                                           QStringLiteral("0,00"), QStringLiteral("24,20")};
    // Here the price already contains the tax: 10,00 x 1,21 = 12,10. The total is again 24,20, but
    // both tax panels show 0,00.
    QTest::newRow("C.Final con tasas 21 y 0") << "GALLO"
                                              << "0"
                                              << "     12,10"
                                              << "     24,20"
                                              << QStringList{QStringLiteral("24,20"), QStringLiteral("0,00"),
                                                             QStringLiteral("0,00"), QStringLiteral("24,20")};
    // Both taxes are added to the net price: 20,00 + 4,20 (21 %) + 2,10 (10,5 %) = 26,30.
    QTest::newRow("No Inscripto, precio neto")
        << "BAZAR"
        << "10.5"
        << "     10,00"
        << "     20,00"
        << QStringList{QStringLiteral("20,00"), QStringLiteral("4,20"), QStringLiteral("2,10"),
                       QStringLiteral("26,30")};
}

// Follows one line cell by cell, checking after each Enter what was filled in and where the cursor
// went. Other tests use lineaCompleta and rely on this sequence.
void TestLineas::lineaPorCodigo()
{
    QFETCH(QString, cliente);
    QFETCH(QString, tasa2);
    QFETCH(QString, precio);
    QFETCH(QString, importe);
    QFETCH(QStringList, totales);
    // The second rate is changed in the database before the window is shown and the line is typed,
    // so the row's figures are worked out with it.
    m_prueba->db.exec(QStringLiteral("update CODIGOS set VALOR = %1 where ID = 2").arg(tasa2));
    mostrarEnGrilla(cliente);
    GrillaTexto *grilla = v()->LineasFac;

    P::escribir(QStringLiteral("2"));
    // CeldaActual gives the text as typed. The padding to five characters appears in the cell
    // after Enter.
    QCOMPARE(v()->CeldaActual(), QStringLiteral("2"));
    P::enter();
    QCOMPARE(celda(0, 1), QStringLiteral("    2"));
    QCOMPARE(grilla->Col(), 1);
    P::escribir(QStringLiteral("1001"));
    P::enter();
    QCOMPARE(celda(1, 1), QStringLiteral("1001"));
    QCOMPARE(celda(2, 1), QStringLiteral("TORNILLO 3/8"));
    QCOMPARE(celda(3, 1), precio);
    // Column 7 gets the article's id, which is a different value from the code in column 1: code
    // 1001 has id 1.
    QCOMPARE(celda(7, 1), QStringLiteral("1"));
    // A known code fills the description, so the cursor skips column 2 and lands on the price.
    QCOMPARE(grilla->Col(), 3);
    P::enter();
    // Enter on the price puts a zero discount into the empty discount cell.
    QCOMPARE(celda(4, 1), QStringLiteral(" 0,00"));
    QCOMPARE(grilla->Col(), 4);
    P::enter();
    // No discount: the price text is copied as it stands.
    QCOMPARE(celda(5, 1), precio);
    QCOMPARE(grilla->Col(), 5);
    P::enter();
    // The amount is worked out by the Enter on the discounted price: 2 x 10,00 = 20,00, or 2 x
    // 12,10 = 24,20. The same key moves to the quantity of the next row.
    QCOMPARE(celda(6, 1), importe);
    QCOMPARE(grilla->Row(), 2);
    QCOMPARE(grilla->Col(), 0);
    QCOMPARE(v()->PSubTotal->text(), totales[0]);

    // An empty quantity leaves the grid, and leaving it brings the totals up to date.
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->Linea1);
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators of macro arguments.
    QCOMPARE(
        (QStringList{v()->PSubTotal1->text(), v()->PIVAI->text(), v()->PIVANOI->text(), v()->PTotal->text()}),
        totales);
}

// Takes one row through three kinds of code: a known article, codes that are not found, and
// 999999, which opens a line with a description and price typed by hand.
void TestLineas::codigoDesconocidoYLineaLibre()
{
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    lineaCompleta(QStringLiteral("1"), QStringLiteral("1001"));
    QCOMPARE(celda(7, 1), QStringLiteral("1"));

    // Back on the line: an unknown code empties it, article id included.
    P::tecla(Qt::Key_Up);
    QCOMPARE(grilla->Row(), 1);
    // The quantity is already there, so Enter accepts it and moves to the code.
    P::enter();
    P::escribir(QStringLiteral("zz"));
    P::enter();
    QCOMPARE(grilla->Col(), 1);
    // A stale id in column 7 would tie the line to the old article even though its description is
    // gone, so that column is checked along with the visible ones.
    for (int col : {1, 2, 3, 7})
        QCOMPARE(celda(col, 1), QString());
    QCOMPARE(celda(0, 1), QStringLiteral("    1"));

    // A code is looked up exactly as typed, not trimmed: " 1001" is not "1001".
    P::escribir(QStringLiteral(" 1001"));
    P::enter();
    QCOMPARE(celda(2, 1), QString());
    QCOMPARE(grilla->Col(), 1);

    P::escribir(QStringLiteral("999999"));
    P::enter();
    // The free-text code stops at the description, which a known article skips.
    QCOMPARE(grilla->Col(), 2);
    P::escribir(QStringLiteral("Flete a domicilio"));
    P::enter();
    QCOMPARE(grilla->Col(), 3);
    P::escribir(QStringLiteral("150"));
    P::enter();
    // Enter turns the typed "150" into the padded two-decimal form.
    QCOMPARE(celda(3, 1), QStringLiteral("    150,00"));
    QCOMPARE(celda(4, 1), QStringLiteral(" 0,00"));
    P::enter();
    P::enter();
    QCOMPARE(celda(2, 1), QStringLiteral("Flete a domicilio"));
    QCOMPARE(celda(6, 1), QStringLiteral("    150,00"));
    // A free-text line has no article, so its id cell stays empty; the earlier id 1 must not come
    // back.
    QCOMPARE(celda(7, 1), QString());
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("150,00"));
}

// Enter on an empty code opens the article search. The first line accepts an article found there,
// and the second cancels the search.
void TestLineas::lineaPorBusqueda()
{
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    P::escribir(QStringLiteral("3"));
    P::enter();
    // The callback has to be registered before the Enter that opens the dialog, since it is what
    // chooses the article and closes the dialog.
    VentanaDePrueba::alAbrir(BuscaStock, [] {
        // locate receives just a value, so the column it searches is set by setOrder first.
        mFacturacion->qStock.setOrder(QStringLiteral("CODIGO"));
        QVERIFY(mFacturacion->qStock.locate(QStringLiteral("2001")));
        // Result 1 accepts the article under the cursor. The cancelled search further down closes
        // with -1.
        BuscaStock->done(1);
    });
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(celda(1, 1), QStringLiteral("2001"));
    QCOMPARE(celda(2, 1), QStringLiteral("ARANDELA PLANA"));
    QCOMPARE(celda(3, 1), QStringLiteral("      9,99"));
    QCOMPARE(celda(7, 1), QStringLiteral("3"));
    QCOMPARE(grilla->Col(), 3);
    P::enter();
    P::escribir(QStringLiteral("10"));
    P::enter();
    QCOMPARE(celda(4, 1), QStringLiteral("10,00"));
    // 9,99 less 10 % is 8,991, kept as 8,99.
    QCOMPARE(celda(5, 1), QStringLiteral("      8,99"));
    P::enter();
    // The amount starts from the rounded price: 3 x 8,99 = 26,97.
    QCOMPARE(celda(6, 1), QStringLiteral("     26,97"));

    // A cancelled search empties the code, description and price and stays on the code.
    P::escribir(QStringLiteral("1"));
    P::enter();
    // Leftover text is planted in the description and price so that the emptying can be seen; in a
    // new row those cells would be blank anyway.
    grilla->setCells(2, 2, QStringLiteral("resto"));
    grilla->setCells(3, 2, QStringLiteral("5"));
    VentanaDePrueba::alAbrir(BuscaStock, [] { BuscaStock->done(-1); });
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(grilla->Row(), 2);
    QCOMPARE(grilla->Col(), 1);
    for (int col : {1, 2, 3})
        QCOMPARE(celda(col, 2), QString());
    // The unfinished second row adds nothing, so the subtotal is still that of the first line.
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("26,97"));
}

// Covers what the cells accept while typing and how a typed discounted price is rounded, on a
// free-text line whose description is left empty.
void TestLineas::decimalesEnCeldas()
{
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    P::escribir(QStringLiteral("3"));
    P::enter();
    P::escribir(QStringLiteral("999999"));
    P::enter();
    P::enter();
    // Either separator types the regional one, and only once: a second one is refused
    // with a word, since it means a thousands separator ("1.234,56").
    MessageBoxWatcher cajas;
    // Key by key: "1", the point becomes a comma, "5", then the comma and the second point are
    // refused with a box each, and "7" is added. The result is "1,57" and two boxes.
    P::escribir(QStringLiteral("1.5,.7"));
    m_prueba->esperarVentana();
    QCOMPARE(v()->CeldaActual(), QStringLiteral("1,57"));
    QCOMPARE(cajas.texts().size(), 2);
    QVERIFY2(cajas.texts().constFirst().contains(QStringLiteral("sin separador de miles")),
             qPrintable(cajas.texts().constFirst()));
    // Letters never reach a price cell; the quantity cell takes digits and its punctuation only.
    P::escribir(QStringLiteral("x"));
    QCOMPARE(v()->CeldaActual(), QStringLiteral("1,57"));
    P::enter();
    P::enter();
    QCOMPARE(grilla->Col(), 5);
    // Column 5 already holds the copied price 1,57, and typing starts the cell afresh instead of
    // adding to it.
    P::escribir(QStringLiteral("0,333"));
    P::enter();
    QCOMPARE(celda(5, 1), QStringLiteral("      0,33"));
    // Rounding comes before multiplying: 3 x 0,33 = 0,99, while 3 x 0,333 would have given 1,00.
    QCOMPARE(celda(6, 1), QStringLiteral("      0,99"));
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("0,99"));
    // The cursor is now on the quantity of row 2, whose filter drops both letters and keeps the
    // digit.
    P::escribir(QStringLiteral("a2b"));
    QCOMPARE(v()->CeldaActual(), QStringLiteral("2"));
    P::tecla(Qt::Key_Backspace);
    QCOMPARE(v()->CeldaActual(), QString());
}

// Arrows move between rows from the quantity column only. Once a line is past its quantity, Enter
// is the way forward until the line is complete.
void TestLineas::flechasYEnterSinCantidad()
{
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    // Down on a line without quantity does nothing; Enter away from the quantity goes back to it.
    P::tecla(Qt::Key_Down);
    QCOMPARE(grilla->Row(), 1);
    // The cursor is placed on the price by hand, because Enter cannot bring it there while the
    // quantity is empty.
    grilla->setCol(3);
    P::enter();
    QCOMPARE(grilla->Col(), 0);
    QCOMPARE(QApplication::focusWidget(), grilla);

    P::escribir(QStringLiteral("1"));
    P::enter();
    P::escribir(QStringLiteral("1002"));
    P::enter();
    QCOMPARE(grilla->Col(), 3);
    // The line is half entered, with an article but no amount. If an arrow could leave it here, a
    // row without amount would remain among the finished ones.
    for (Qt::Key tecla : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down}) {
        P::tecla(tecla);
        QCOMPARE(grilla->Col(), 3);
        QCOMPARE(grilla->Row(), 1);
    }
    // Price, discount and discounted price, which completes row 1 and opens row 2.
    P::enter();
    P::enter();
    P::enter();
    QCOMPARE(grilla->Row(), 2);
    P::tecla(Qt::Key_Right);
    QCOMPARE(grilla->Col(), 0);
    P::tecla(Qt::Key_Down);
    QCOMPARE(grilla->Row(), 2);
    // Row 2 has no quantity, yet Up may leave it. Down from row 1 works because that row has one.
    P::tecla(Qt::Key_Up);
    QCOMPARE(grilla->Row(), 1);
    P::tecla(Qt::Key_Down);
    QCOMPARE(grilla->Row(), 2);
    P::tecla(Qt::Key_Left);
    QCOMPARE(grilla->Col(), 0);
    // The first line without quantity ends the lines.
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->Linea1);
    // One unit of article 1002 at 2,50; the empty row 2 counts for nothing.
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("2,50"));
}

// Row 24 is the last of the grid. Deleting it leaves no line below to move up, and deleting row 12
// of a full grid moves twelve lines.
void TestLineas::borrarLinea_data()
{
    QTest::addColumn<int>("llenas");
    QTest::addColumn<int>("borrada");
    QTest::newRow("la unica") << 1 << 1;
    QTest::newRow("una del medio de la grilla llena") << 24 << 12;
    QTest::newRow("la ultima de la grilla llena") << 24 << 24;
}

// Delete removes the whole row whichever column the cursor is in, and the rows below move up by
// one.
void TestLineas::borrarLinea()
{
    QFETCH(int, llenas);
    QFETCH(int, borrada);
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    llenar(llenas);
    grilla->setRow(borrada);
    // Starting on the description shows that Delete also returns the cursor to the quantity.
    grilla->setCol(2);
    P::tecla(Qt::Key_Delete);
    QCOMPARE(grilla->Row(), borrada);
    QCOMPARE(grilla->Col(), 0);
    double suma = 0;
    for (int row = 1; row <= 24; ++row) {
        // Every row takes the line that was below it; the last one is left empty.
        const int original = row < borrada ? row : row + 1;
        const QString esperada = original <= llenas ? QStringLiteral("LINEA %1").arg(original) : QString();
        QCOMPARE(celda(2, row), esperada);
        // The id has to travel with its description; otherwise a moved line would point to another
        // article.
        QCOMPARE(celda(7, row), original <= llenas ? QString::number(original) : QString());
        if (original <= llenas)
            suma += original;
    }
    // The eight columns are checked, since a quantity or id left behind would make row 24 look
    // like a line.
    for (int col = 0; col < 8; ++col)
        QCOMPARE(celda(col, 24), QString());
    // The expected sum was gathered from the surviving lines: 300 - 12 = 288 in the middle case,
    // and 300 - 24 = 276 when the last one goes.
    QCOMPARE(v()->PSubTotal->text(), Importes::TextoPanel(suma));
}

// Rows 1 to 23 are prepared and the last one is typed, to reach the case where a completed line
// has no next row.
void TestLineas::completarLaFila24()
{
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    llenar(23);
    grilla->setRow(23);
    grilla->setCol(0);
    // Down is allowed because row 23 has a quantity.
    P::tecla(Qt::Key_Down);
    QCOMPARE(grilla->Row(), 24);
    lineaCompleta(QStringLiteral("2"), QStringLiteral("A10"));
    QCOMPARE(celda(6, 24), QStringLiteral("    200,00"));
    // The last line completed ends the lines, as an empty one does.
    QCOMPARE(QApplication::focusWidget(), v()->Linea1);
    // The cursor is left on the quantity of row 24 instead of moving to a row 25.
    QCOMPARE(grilla->Row(), 24);
    QCOMPARE(grilla->Col(), 0);
    // 276 from the prepared rows plus 2 x 100,00 from the typed one.
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("476,00"));
}

// The quantity is accepted as text when typed and checked for being whole when the amount is
// worked out, so the message appears at the end of the line and not on the quantity cell.
void TestLineas::cantidadNoEntera()
{
    // The watcher is created before the keys that may raise a box, so that it can collect the
    // text.
    MessageBoxWatcher cajas;
    mostrarEnGrilla();
    GrillaTexto *grilla = v()->LineasFac;
    // The quantity filter lets a separator through; the amount cannot be computed from it.
    P::escribir(QStringLiteral("1,5"));
    P::enter();
    QCOMPARE(celda(0, 1), QStringLiteral("  1,5"));
    P::escribir(QStringLiteral("1001"));
    P::enter();
    P::enter();
    P::enter();
    P::escribir(QStringLiteral("7"));
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{QStringLiteral("La cantidad debe ser un numero entero")});
    // The refused Enter leaves the cell as typed: "7", neither padded nor given decimals.
    QCOMPARE(celda(5, 1), QStringLiteral("7"));
    QCOMPARE(celda(6, 1), QString());
    QCOMPARE(grilla->Row(), 1);
    QCOMPARE(grilla->Col(), 5);
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("0,00"));

    // Mended quantity, the line completes.
    grilla->setCells(0, 1, QStringLiteral("    2"));
    // Enter is repeated on the same cell and the line now completes: 2 x 7,00 = 14,00.
    P::enter();
    QCOMPARE(celda(6, 1), QStringLiteral("     14,00"));
    QCOMPARE(cajas.texts().size(), 1);
}

// The salesperson comes from a list opened with Control. The test covers an accepted choice, a
// cancelled one, and where Enter leads for a voucher with lines and for one without.
void TestLineas::vendedor()
{
    mostrarEnGrilla();
    v()->eVendedor->setFocus();
    // Nothing can be typed into the salesperson field.
    P::escribir(QStringLiteral("abc"));
    P::tecla(Qt::Key_Backspace);
    QCOMPARE(v()->eVendedor->text(), QString());

    // The list is searched by full name, and "PEREZ" is enough to find "PEREZ Luis".
    VentanaDePrueba::alAbrir(fVendedores, [] {
        mFacturacion->qVenBrowser.setOrder(QStringLiteral("NOMBRECOMPLETO"));
        QVERIFY(mFacturacion->qVenBrowser.locate(QStringLiteral("PEREZ")));
        fVendedores->done(1);
    });
    P::tecla(Qt::Key_Control);
    m_prueba->esperarVentana();
    QCOMPARE(v()->eVendedor->text(), QStringLiteral("(12) PEREZ Luis"));
    // The id (3) and the salesperson's own number (12) are kept separately; the number is the one
    // shown in parentheses.
    QCOMPARE(v()->FIdVendedor, qint64(3));
    QCOMPARE(v()->FNroVendedor, QStringLiteral("12"));

    P::tecla(Qt::Key_Backspace);
    QCOMPARE(v()->eVendedor->text(), QStringLiteral("(12) PEREZ Luis"));
    VentanaDePrueba::alAbrir(fVendedores, [] { fVendedores->done(-1); });
    P::tecla(Qt::Key_Control);
    m_prueba->esperarVentana();
    // Closing the list with -1 must keep the earlier salesperson, both the id and the text.
    QCOMPARE(v()->FIdVendedor, qint64(3));
    QCOMPARE(v()->eVendedor->text(), QStringLiteral("(12) PEREZ Luis"));
    QCOMPARE(QApplication::focusWidget(), v()->eVendedor);

    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->LineasFac);
    // A Recibo has no lines: Enter goes on to the observations.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(v()->Cabecera()->TipoComprobante(), Qt::LeftButton);
    // Focus has to be set again because the clicks were made on the voucher type button.
    v()->eVendedor->setFocus();
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->Linea1);
}

// Follows the focus through the payment group and the card fields, forwards and backwards, then
// pays by card and clears the window.
void TestLineas::pagoYTarjeta()
{
    mostrarEnGrilla();
    v()->Linea2->setFocus();
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->rbPago[0]);
    // The group takes the focus colour while one of its buttons has the focus, and gets the normal
    // colour back afterwards.
    QCOMPARE(v()->ePago->palette().color(QPalette::Window), v()->FColorFoco);
    // Without a card payment the card fields pass the focus on.
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->eDescG);
    // FFormaPago counts from 1 while rbPago counts from 0, so button 0 stands for 1 and button 2
    // for 3.
    QCOMPARE(v()->FFormaPago, 1);
    QCOMPARE(v()->ePago->palette().color(QPalette::Window), v()->FColorNormal);
    // Backwards the card fields pass the focus on backwards, to the payment.
    P::tecla(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), v()->rbPago[0]);

    // Arrows move among the buttons without checking them; a key checks the one it is typed on.
    v()->Linea2->setFocus();
    P::enter();
    P::tecla(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), v()->rbPago[1]);
    // Focus is on the second button and the first is still checked; the two move separately until
    // Enter.
    QVERIFY(v()->rbPago[0]->isChecked());
    P::tecla(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), v()->rbPago[2]);
    P::enter();
    QVERIFY(v()->rbPago[2]->isChecked());
    QCOMPARE(v()->FFormaPago, 3);
    // With button 2 checked, the card and coupon fields hold the focus instead of passing it on to
    // the discount.
    QCOMPARE(QApplication::focusWidget(), v()->eTarjeta);
    P::escribir(QStringLiteral("VISA"));
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->eCupon);
    P::escribir(QStringLiteral("0042"));
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->eDescG);

    // Clearing goes back to Contado and leaves the card fields as they are.
    QTest::mouseClick(v()->FlatButton2, Qt::LeftButton);
    QCOMPARE(v()->FFormaPago, 1);
    QVERIFY(v()->rbPago[0]->isChecked());
    QCOMPARE(v()->eTarjeta->text(), QStringLiteral("VISA"));
    QCOMPARE(v()->eCupon->text(), QStringLiteral("0042"));
}

// The customer "Gabriel" has a discount of 10 %. Zero is treated as not yet entered, and another
// value as the user's own choice.
void TestLineas::descuentoGlobalAlEntrar_data()
{
    QTest::addColumn<double>("antes");
    QTest::addColumn<double>("despues");
    QTest::newRow("en 0 toma el del cliente") << 0.0 << 10.0;
    QTest::newRow("con 5 lo conserva") << 5.0 << 5.0;
}

void TestLineas::descuentoGlobalAlEntrar()
{
    QFETCH(double, antes);
    QFETCH(double, despues);
    mostrarEnGrilla(QStringLiteral("Gabriel"));
    v()->eDescG->setValue(antes);
    // The replacement takes place when the discount field is entered, so the focus goes to the
    // next field first and comes back with Shift+Tab.
    v()->eRecarG->setFocus();
    P::tecla(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), v()->eDescG);
    QCOMPARE(v()->eDescG->value(), despues);
    QCOMPARE(v()->eDescG->color(), v()->FColorFoco);
}

// One window goes from Factura to Recibo and back, to show which amounts the totals are built on:
// the lines, or the amount typed in eRecibo.
void TestLineas::reciboYTotales()
{
    mostrarEnGrilla(QStringLiteral("Gabriel"));
    lineaCompleta(QStringLiteral("2"), QStringLiteral("1001"));
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("20,00"));
    // A general discount typed by hand.
    v()->eDescG->setFocus();
    // Selecting first makes the typed 5 replace the value in the field instead of being added to
    // its digits.
    v()->eDescG->selectAll();
    P::escribir(QStringLiteral("5"));
    P::tecla(Qt::Key_Tab);
    QCOMPARE(v()->PDescTot->text(), QStringLiteral("1,00"));
    // 20,00 less 5 % is 19,00; 21 % of that is 3,99, which makes 22,99.
    QCOMPARE(v()->PTotal->text(), QStringLiteral("22,99"));

    // Recibo: no tax.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(v()->Cabecera()->TipoComprobante(), Qt::LeftButton);
    QCOMPARE(v()->PIVAI->text(), QStringLiteral("0,00"));
    // Until a receipt amount is typed, the discounted lines still give the total, now without the
    // 3,99 of tax.
    QCOMPARE(v()->PTotal->text(), QStringLiteral("19,00"));

    // Typing the receipt amount brings back the customer's discount.
    v()->eRecibo->setFocus();
    QCOMPARE(v()->eRecibo->color(), v()->Cabecera()->RazonSocial()->focusColor());
    P::escribir(QStringLiteral("1234,5"));
    // The customer's 10 % replaces the typed 5 % during typing, before the field is left.
    QCOMPARE(v()->eDescG->value(), 10.0);
    P::tecla(Qt::Key_Tab);
    QCOMPARE(v()->eRecibo->text(), QStringLiteral("1.234,50"));
    // 1234,50 less 10 % (123,45) is 1111,05. The panels show no thousands separator, while the
    // amount field does.
    QCOMPARE((QStringList{v()->PSubTotal->text(), v()->PDescTot->text(), v()->PSubTotal1->text(),
                          v()->PIVAI->text(), v()->PIVANOI->text(), v()->PTotal->text()}),
             (QStringList{QStringLiteral("1234,50"), QStringLiteral("123,45"), QStringLiteral("1111,05"),
                          QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("1111,05")}));
    v()->eRecibo->setFocus();
    v()->eRecibo->selectAll();
    P::escribir(QStringLiteral("150"));
    P::tecla(Qt::Key_Tab);
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("150,00"));
    QCOMPARE(v()->PTotal->text(), QStringLiteral("135,00"));

    // Back to a Factura, the lines count again and the amount waits, hidden.
    QTest::mouseClick(v()->Cabecera()->TipoComprobante(), Qt::LeftButton);
    QCOMPARE(v()->Cabecera()->TipoComprobante()->text(), QStringLiteral("Factura"));
    // The discount is still 10 %: 20,00 - 2,00 = 18,00, with 3,78 of tax, making 21,78.
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("20,00"));
    QCOMPARE(v()->PIVAI->text(), QStringLiteral("3,78"));
    QCOMPARE(v()->PTotal->text(), QStringLiteral("21,78"));
    QCOMPARE(v()->eRecibo->value(), 150.0);
    // The customer and the line are there, so the invoice number is the one thing reported as
    // missing.
    QCOMPARE(v()->FaltanDatos(), QStringLiteral("Nro.Factura"));
}

// Enters an article, a discounted article and a free-text line by keys, then saves a picture of
// the window. The figures are checked before the picture is taken.
void TestLineas::capturaConTresLineas()
{
    mostrarEnGrilla(QStringLiteral("Gabriel"));
    lineaCompleta(QStringLiteral("2"), QStringLiteral("1001"));
    P::escribir(QStringLiteral("1"));
    P::enter();
    P::escribir(QStringLiteral("2001"));
    P::enter();
    P::enter();
    // The cursor is on the discount of the second line: 9,99 less 10 % gives 8,99. The subtotal
    // becomes 20,00 + 8,99 + 150,00 = 178,99.
    P::escribir(QStringLiteral("10"));
    P::enter();
    P::enter();
    P::escribir(QStringLiteral("1"));
    P::enter();
    P::escribir(QStringLiteral("999999"));
    P::enter();
    P::escribir(QStringLiteral("Flete a domicilio"));
    P::enter();
    P::escribir(QStringLiteral("150"));
    // Three Enters finish the line (price, discount, discounted price), and the fourth leaves the
    // grid from the empty quantity of row 4.
    P::enter();
    P::enter();
    P::enter();
    P::enter();
    QCOMPARE(QApplication::focusWidget(), v()->Linea1);
    P::escribir(QStringLiteral("Entregar por la tarde"));
    v()->eRecarG->setFocus();
    P::escribir(QStringLiteral("4"));
    P::tecla(Qt::Key_Tab);
    // 178,99 less 10 % (17,90), plus 4 % (6,44), plus 21 % IVA (35,18).
    QCOMPARE((QStringList{v()->PSubTotal->text(), v()->PDescTot->text(), v()->PRecargo->text(),
                          v()->PSubTotal1->text(), v()->PIVAI->text(), v()->PTotal->text()}),
             (QStringList{QStringLiteral("178,99"), QStringLiteral("17,90"), QStringLiteral("6,44"),
                          QStringLiteral("167,53"), QStringLiteral("35,18"), QStringLiteral("202,71")}));
    QVERIFY(v()->grab().save(VentanaDePrueba::carpetaCapturas() +
                             QStringLiteral("/comprobante-tres-lineas.png")));
}

// Ends with the cursor on the discount cell, price entered and description empty. The caller types
// the discount.
void TestLineas::lineaLibreHastaDescuento(const QString &precio)
{
    P::escribir(QStringLiteral("1"));
    P::enter();
    P::escribir(QStringLiteral("999999"));
    P::enter();
    P::enter();
    P::escribir(precio);
    P::enter();
}

// The percent fields and the line discount take two decimals, as they show them.
void TestLineas::porcentajeDosDecimales_data()
{
    // The value is the object name used to find the field. "LineasFac" is the grid itself, which
    // takes a separate path in the test.
    QTest::addColumn<QString>("campo");
    QTest::newRow("descuento del cliente") << "eDescuento";
    QTest::newRow("descuento") << "eDescG";
    QTest::newRow("recargo") << "eRecarG";
    QTest::newRow("descuento de la linea") << "LineasFac";
}

void TestLineas::porcentajeDosDecimales()
{
    QFETCH(QString, campo);
    mostrarEnGrilla();
    if (campo == QLatin1String("LineasFac")) {
        lineaLibreHastaDescuento(QStringLiteral("1000"));
        // The third decimal is refused as it is typed, so 10,555 becomes 10,55 and is not rounded
        // to 10,56. On 1000 the difference shows: 894,50 against 894,40.
        P::escribir(QStringLiteral("10,555"));
        QCOMPARE(v()->CeldaActual(), QStringLiteral("10,55"));
        P::enter();
        QCOMPARE(celda(5, 1), QStringLiteral("    894,50"));
        P::enter();
        QCOMPARE(celda(6, 1), QStringLiteral("    894,50"));
        return;
    }
    auto *numero = v()->findChild<NumeroEdit *>(campo);
    // A renamed field would make findChild return null; the check stops the test before the
    // pointer is used.
    QVERIFY(numero);
    numero->setFocus();
    numero->selectAll();
    P::escribir(QStringLiteral("10,555"));
    QCOMPARE(numero->text(), QStringLiteral("10,55"));
    QCOMPARE(numero->value(), 10.55);
    // A value set from outside, a customer's discount for one, is kept as shown.
    v()->LineasFac->setFocus();
    numero->setValue(12.345678);
    // The number held must equal the number shown, or a total could use decimals the user cannot
    // see.
    QCOMPARE(numero->value(), LeerNumero(numero->text()));
    // A value set by code is rounded, unlike a typed one: 12.345678 becomes 12.35, where typing
    // would have stopped at 12,34.
    QCOMPARE(numero->value(), 12.35);
}

void TestLineas::porcentajeFueraDeRango_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("descuento del cliente") << "eDescuento"
                                           << "El descuento del cliente debe estar entre 0 y 100 %";
    QTest::newRow("descuento") << "eDescG"
                               << "El descuento debe estar entre 0 y 100 %";
    QTest::newRow("recargo") << "eRecarG"
                             << "El recargo debe estar entre 0 y 100 %";
    QTest::newRow("descuento de la linea") << "LineasFac"
                                           << "El descuento de la linea debe estar entre 0 y 100 %";
}

// 300 % is refused where it is typed; 100 % goes on.
void TestLineas::porcentajeFueraDeRango()
{
    QFETCH(QString, campo);
    QFETCH(QString, mensaje);
    MessageBoxWatcher cajas;
    mostrarEnGrilla();
    // Remembers where the percent is typed, the grid or a field, so that one focus check serves
    // both cases.
    QWidget *donde = v()->LineasFac;
    if (campo == QLatin1String("LineasFac")) {
        lineaLibreHastaDescuento(QStringLiteral("20"));
    } else {
        donde = v()->findChild<NumeroEdit *>(campo);
        donde->setFocus();
        static_cast<NumeroEdit *>(donde)->selectAll();
    }
    P::escribir(QStringLiteral("300"));
    P::enter();
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{mensaje});
    QCOMPARE(QApplication::focusWidget(), donde);
    if (campo == QLatin1String("LineasFac")) {
        // The cursor stays on the discount, and the empty column 5 shows that no price was worked
        // out from 300 %.
        QCOMPARE(v()->LineasFac->Col(), 4);
        QCOMPARE(celda(5, 1), QString());
        P::escribir(QStringLiteral("100"));
        P::enter();
        // The new text replaces the refused 300, and a discount of 100 % leaves a price of zero,
        // which is allowed.
        QCOMPARE(celda(5, 1), QStringLiteral("      0,00"));
    } else {
        static_cast<NumeroEdit *>(donde)->selectAll();
        P::escribir(QStringLiteral("100"));
        P::enter();
        QVERIFY(QApplication::focusWidget() != donde);
    }
    // The accepted 100 must not raise a second box.
    QCOMPARE(cajas.texts().size(), 1);
}

// Quantity times price beyond what the amount columns keep is refused on the line's Enter.
void TestLineas::importeQueNoCabe()
{
    MessageBoxWatcher cajas;
    mostrarEnGrilla();
    // The quantity alone still fits a signed 32-bit integer (up to 2147483647), so it is the
    // product that gets refused.
    P::escribir(QStringLiteral("2000000000"));
    P::enter();
    P::escribir(QStringLiteral("999999"));
    P::enter();
    P::enter();
    P::escribir(QStringLiteral("99999999"));
    P::enter();
    P::enter();
    P::enter();
    m_prueba->esperarVentana();
    // 2000000000 x 99999999 = 199999998000000000, written out in full in the message beside the
    // limit.
    QCOMPARE(cajas.texts(),
             QStringList{QStringLiteral("El importe de la linea (199999998000000000,00) excede el "
                                        "maximo admitido de 9999999999999,99")});
    QCOMPARE(v()->LineasFac->Col(), 5);
    QCOMPARE(celda(6, 1), QString());
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("0,00"));

    // A quantity that fits completes the line.
    v()->LineasFac->setCells(0, 1, QStringLiteral("    3"));
    P::enter();
    // 3 x 99999999 = 299999997. At twelve characters the text is wider than the usual ten and must
    // appear uncut.
    QCOMPARE(celda(6, 1), QStringLiteral("299999997,00"));
    QCOMPARE(v()->PSubTotal->text(), QStringLiteral("299999997,00"));
    QCOMPARE(cajas.texts().size(), 1);
}

// Confirma stores nothing that is out of its limits, and says why.
void TestLineas::confirmaFueraDeLimites()
{
    MessageBoxWatcher cajas;
    mostrarEnGrilla(QStringLiteral("Gabriel"));
    lineaCompleta(QStringLiteral("2"), QStringLiteral("1001"));
    // With the number given, the voucher lacks nothing, so the surcharge is the sole reason left
    // for a refusal.
    v()->Cabecera()->NroFactura()->setValue(42);
    // Setting the value by code skips the check made on leaving the field, so the 300 is still
    // there when the button is clicked.
    v()->eRecarG->setValue(300);
    const int antes = m_prueba->db.scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt();
    QTest::mouseClick(v()->FlatButton1, Qt::LeftButton);
    m_prueba->esperarVentana();
    QCOMPARE(cajas.texts(), QStringList{QStringLiteral("El recargo debe estar entre 0 y 100 %")});
    QCOMPARE(QApplication::focusWidget(), v()->eRecarG);
    // The movement count taken before the click must be unchanged, which shows that no voucher was
    // stored.
    QCOMPARE(m_prueba->db.scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt(), antes);
    QCOMPARE(celda(6, 1), QStringLiteral("     20,00"));
}

// Every typed text stops at the length of the column it is stored in.
void TestLineas::largoDeCampos_data()
{
    // Holds either the object name of a field or, for the grid, the column number written as text.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("largo");
    QTest::newRow("nombre") << "eRazonSocial" << 50;
    QTest::newRow("CUIT") << "eCUIT" << 15;
    QTest::newRow("telefono") << "eTelefono" << 50;
    QTest::newRow("observacion 1") << "Linea1" << 127;
    QTest::newRow("observacion 2") << "Linea2" << 127;
    QTest::newRow("tarjeta") << "eTarjeta" << 36;
    QTest::newRow("cupon") << "eCupon" << 20;
    QTest::newRow("codigo de la linea") << "1" << 16;
    QTest::newRow("descripcion de la linea") << "2" << 50;
}

void TestLineas::largoDeCampos()
{
    QFETCH(QString, campo);
    QFETCH(int, largo);
    mostrarEnGrilla();
    // 300 characters exceed the longest limit in the table, 127, so each row reaches its own
    // limit.
    const QString largoTexto(300, u'x');
    bool esColumna = false;
    // toInt succeeds for "1" and "2" and fails for names such as "eCUIT"; the flag tells a grid
    // column from a field.
    const int col = campo.toInt(&esColumna);
    if (esColumna) {
        P::escribir(QStringLiteral("1"));
        P::enter();
        // The description can be reached through the free-text code only, because a known article
        // skips it.
        if (col == 2) {
            P::escribir(QStringLiteral("999999"));
            P::enter();
        }
        P::escribir(largoTexto);
        QCOMPARE(v()->CeldaActual(), QString(largo, u'x'));
        return;
    }
    // The card fields take part with a card payment only.
    v()->rbPago[2]->setChecked(true);
    v()->FFormaPago = 3;
    auto *texto = v()->findChild<QLineEdit *>(campo);
    QVERIFY(texto);
    // The name field already holds "Mostrador", which would take up part of the length and spoil
    // the comparison.
    texto->clear();
    texto->setFocus();
    QCOMPARE(QApplication::focusWidget(), texto);
    P::escribir(largoTexto);
    QCOMPARE(texto->text(), QString(largo, u'x'));
}

// The test class is declared in a .cpp file, so the moc output that implements its slots has to be
// included here, after the class.
FACTURACION_TEST_MAIN(TestLineas)
#include "tst_lineas.moc"
