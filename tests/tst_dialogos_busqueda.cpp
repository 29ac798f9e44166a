// The three incremental search dialogs driven by keys over the fixture database:
// the search text, the list's row, the orders, the results and the refresh on show.
#include "Aplicacion.h"
#include "DatasetGrid.h"
#include "TBuscarCliente.h"
#include "TBuscaStock.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TfVendedores.h"
#include "TmFacturacion.h"

#include <QFont>
#include <QLabel>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Lets a data row name the dialog it wants. The row carries the value, and the test body turns it
// into a live dialog with crear, so no dialog is built while the rows are collected.
enum class Dialogo
{
    Clientes,
    Articulos,
    Vendedores
};

// Hands the dialog back through its base class, which is all the shared tests need: Lista(),
// Texto(), DBGrid1 and eTexto. The switch has no default, so a compiler that warns about unhandled
// enumerators can point here when one is added.
std::unique_ptr<TBusquedaIncremental> crear(Dialogo cual)
{
    switch (cual) {
    case Dialogo::Clientes:
        return std::make_unique<TBuscarCliente>();
    case Dialogo::Articulos:
        return std::make_unique<TBuscaStock>();
    case Dialogo::Vendedores:
        return std::make_unique<TfVendedores>();
    }
    // Reached only by a value outside the enumerators; the caller then gets a null pointer.
    return {};
}

// Runs the dialog modally while `teclas` types into it from inside its own loop;
// a dialog that fails to close ends with -99 instead of hanging the test.
template <class Teclas> int ejecutar(QDialog &dialogo, Teclas teclas)
{
    // The zero delay holds the keys back until exec() runs its event loop. The lambdas passed in
    // capture locals by reference, which works because exec() keeps the caller's frame alive until
    // the dialog closes.
    QTimer::singleShot(0, &dialogo, teclas);
    // The dialog is the timer's context, so destroying it before the five seconds are up drops the
    // call. -99 matches neither result the tests expect, 1 or -1, so a dialog that stayed open
    // shows up as a failed comparison.
    QTimer::singleShot(5000, &dialogo, [&dialogo] {
        if (dialogo.isVisible())
            dialogo.done(-99);
    });
    return dialogo.exec();
}

// Types a text key by key, letters beyond ASCII included (ñ, ú), as a keyboard sends them.
void teclear(QWidget *control, const QString &texto)
{
    // keyClick with a char covers ASCII alone. For the rest the key code is the capital and the
    // text stays as typed: 'ñ' goes out as key U+00D1, which is Qt::Key_Ntilde, with the text "ñ".
    for (const QChar caracter : texto) {
        if (caracter.unicode() < 128)
            QTest::keyClick(control, caracter.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, control, static_cast<Qt::Key>(caracter.toUpper().unicode()),
                                QString(caracter), Qt::NoModifier);
    }
}

// Reads from the row the list stands on, so the answer changes as the search moves it. Trimming
// keeps blanks around a stored value from upsetting the comparison.
QString campo(const Dataset &lista, const char *nombre)
{
    return lista.field(QString::fromLatin1(nombre)).toString().trimmed();
}

// A model that gives no font for the header returns an invalid variant, which converts to a
// default QFont. That counts as not bold, so no separate check for a missing font is needed.
bool negrita(const DatasetModel &modelo, int columna)
{
    return modelo.headerData(columna, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
}

} // namespace

// Needed for Dialogo to travel through addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace and before the first use of the type as a
// column.
Q_DECLARE_METATYPE(Dialogo)

class TestDialogosBusqueda : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tecleoBusca_data();
    void tecleoBusca();
    void retrocesoConTextoVacio();
    void cancelar_data();
    void cancelar();
    void enterDejaLaFilaElegida_data();
    void enterDejaLaFilaElegida();
    void controlOCambiaElOrden();
    void flechasMuevenLaFilaSinTocarElTexto();
    void filasNuevasAlMostrar_data();
    void filasNuevasAlMostrar();
    void clientesCambiadosEnOtraEstacion();
    void cadaMuestraEmpiezaDeCero();
    void articulosLeidosAlMostrar();

private:
    // Declared before m_datos so that, should the object be destroyed with both set, the data
    // module goes first and the database it came from goes last.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TmFacturacion> m_datos;
};

// Qt Test runs this before each test function and again for each data row, so rows inserted or
// renamed by one case are not there for the next. If a check fails here the test body is skipped.
void TestDialogosBusqueda::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_datos = m_db->connect();
    QVERIFY(m_datos->Base.isOpen());
}

// The data module was obtained from the database object, so it is released first. Resetting a null
// pointer does nothing, which covers an init that stopped halfway.
void TestDialogosBusqueda::cleanup()
{
    m_datos.reset();
    m_db.reset();
}

void TestDialogosBusqueda::tecleoBusca_data()
{
    QTest::addColumn<Dialogo>("dialogo");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("fila");

    // An empty statement means the row works on the fixture as it is; tecleoBusca then skips the
    // insert.
    const QString nada;
    QTest::newRow("g y a: GA, primer nombre en cualquier caja") << Dialogo::Clientes << nada << "ga"
                                                                << "GA"
                                                                << "RAZONSOCIAL"
                                                                << "Gabriel Diaz";
    QTest::newRow("mayúsculas encuentran minúsculas") << Dialogo::Clientes << nada << "GAR"
                                                      << "GAR"
                                                      << "RAZONSOCIAL"
                                                      << "garcia pedro";
    // 'g' moves to Gabriel Diaz and 'x' matches nothing. The text still grows to GX while the row
    // stays where the last match left it.
    QTest::newRow("sin coincidencia se queda donde estaba") << Dialogo::Clientes << nada << "gx"
                                                            << "GX"
                                                            << "RAZONSOCIAL"
                                                            << "Gabriel Diaz";
    // PROVEEDOR GENERAL is in the accounts table but not in the customer list, so not even 'p'
    // finds a row and the list stays on its first one.
    QTest::newRow("una cuenta que no es cliente no se ofrece") << Dialogo::Clientes << nada << "prov"
                                                               << "PROV"
                                                               << "RAZONSOCIAL"
                                                               << "ALMACEN EL SOL";
    // Checks both sides of the case rule beyond ASCII: the label shows capitals for ñ and ú, and
    // the search still finds a name stored in small letters.
    QTest::newRow("letras acentuadas en mayúsculas")
        << Dialogo::Clientes
        << QStringLiteral(
               "INSERT INTO CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA, COMUNICACIONES,"
               " DESCUENTO, SALDO, IDVENDEDOR) VALUES (20, '', 0, 'ñandú hogar', 3, 3, 0, 0, 0, 0)")
        << QStringLiteral("ñandú") << QStringLiteral("ÑANDÚ") << "RAZONSOCIAL"
        << QStringLiteral("ñandú hogar");
    QTest::newRow("artículo por código") << Dialogo::Articulos << nada << "b"
                                         << "B"
                                         << "CODIGO"
                                         << "b20";
    // Code 1002 begins with 10 as well; the search has to stop at the first match in code order,
    // which is 100.
    QTest::newRow("código que es prefijo de otros") << Dialogo::Articulos << nada << "10"
                                                    << "10"
                                                    << "CODIGO"
                                                    << "100";
    // 'a' finds A10. Neither "a " nor "a 1" matches a code, so the row stays there. Were the blank
    // dropped, the row would be the same but the text would read A1, which is why the text is
    // compared too.
    QTest::newRow("un blanco es parte del texto") << Dialogo::Articulos << nada << "a 1"
                                                  << "A 1"
                                                  << "CODIGO"
                                                  << "A10";
    // The column searched joins surname and first name in that order, so typing starts with the
    // surname.
    QTest::newRow("vendedor por nombre completo") << Dialogo::Vendedores << nada << "pe"
                                                  << "PE"
                                                  << "NOMBRECOMPLETO"
                                                  << "PEREZ Luis";
}

void TestDialogosBusqueda::tecleoBusca()
{
    QFETCH(Dialogo, dialogo);
    QFETCH(QString, sql);
    QFETCH(QString, teclas);
    QFETCH(QString, mostrado);
    QFETCH(QString, columna);
    QFETCH(QString, fila);
    // Runs before the dialog exists, so the new row has to reach the list through the dialog's own
    // reading of changes.
    if (!sql.isEmpty())
        m_db->exec(sql);

    auto busqueda = crear(dialogo);
    busqueda->show();
    // The keys below go straight to the grid, so this check is what proves that an operator's
    // typing would land there without a click.
    QCOMPARE(busqueda->focusWidget(), busqueda->DBGrid1);
    teclear(busqueda->DBGrid1, teclas);

    const Dataset &lista = *busqueda->Lista();
    // Two forms of the same text are kept: Texto() as typed and eTexto in capitals. For "ga" they
    // are "ga" and "GA".
    QCOMPARE(busqueda->Texto(), teclas);
    QCOMPARE(busqueda->eTexto->text(), mostrado);
    QCOMPARE(lista.field(columna).toString().trimmed(), fila);
    // The grid shows the row the list stands on.
    QCOMPARE(busqueda->DBGrid1->currentIndex().row(), lista.position());
    QVERIFY(busqueda->isVisible());
}

void TestDialogosBusqueda::retrocesoConTextoVacio()
{
    TBuscarCliente busqueda;
    busqueda.show();
    const Dataset &lista = mFacturacion->qCliente;

    // Backspace with nothing typed must neither move the row nor close the dialog.
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Backspace);
    QCOMPARE(busqueda.eTexto->text(), QString());
    QCOMPARE(lista.position(), 0);

    // 'z' finds ZAPATERIA LUNA and "ze" matches nothing, so the row stays. Deleting the 'e'
    // searches for "z" again and ends on the same row.
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("ze"));
    QCOMPARE(campo(lista, "RAZONSOCIAL"), QStringLiteral("ZAPATERIA LUNA"));
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Backspace);
    QCOMPARE(busqueda.eTexto->text(), QStringLiteral("Z"));
    QCOMPARE(campo(lista, "RAZONSOCIAL"), QStringLiteral("ZAPATERIA LUNA"));
    // The first of these two empties the text, which takes the list back to its first row; the
    // second repeats the key on an empty text.
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Backspace);
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Backspace);
    QCOMPARE(busqueda.Texto(), QString());
    QCOMPARE(busqueda.eTexto->text(), QString());
    QCOMPARE(lista.position(), 0);
    QCOMPARE(busqueda.DBGrid1->currentIndex().row(), 0);
    QVERIFY(busqueda.isVisible());
}

void TestDialogosBusqueda::cancelar_data()
{
    QTest::addColumn<bool>("conEscape");
    QTest::newRow("Escape") << true;
    // The window has no close button, but whatever closes it must not count as a choice.
    QTest::newRow("ventana cerrada de otro modo") << false;
}

void TestDialogosBusqueda::cancelar()
{
    QFETCH(bool, conEscape);
    TBuscarCliente busqueda;
    // A QCOMPARE that fails inside the lambda returns from the lambda alone. The dialog then stays
    // open until the timer in ejecutar ends it with -99.
    const int resultado = ejecutar(busqueda, [&] {
        QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("gar"));
        QCOMPARE(campo(mFacturacion->qCliente, "RAZONSOCIAL"), QStringLiteral("garcia pedro"));
        if (conEscape)
            QTest::keyClick(busqueda.DBGrid1, Qt::Key_Escape);
        else
            busqueda.close();
    });
    // Both ways out give -1, not the 0 that QDialog::Rejected stands for, so a caller can compare
    // with the same value whichever way the dialog was left.
    QCOMPARE(resultado, -1);
    QVERIFY(!busqueda.isVisible());
    QCOMPARE(busqueda.Texto(), QString());
    QCOMPARE(busqueda.eTexto->text(), QString());
    // The caller shares this list, so leaving without a choice also has to undo the move to garcia
    // pedro. Otherwise the row searched for could be taken as the one chosen.
    QCOMPARE(mFacturacion->qCliente.position(), 0);
    QCOMPARE(campo(mFacturacion->qCliente, "RAZONSOCIAL"), QStringLiteral("ALMACEN EL SOL"));
}

void TestDialogosBusqueda::enterDejaLaFilaElegida_data()
{
    QTest::addColumn<Dialogo>("dialogo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("clave");
    // The type has to match the values streamed below exactly, hence the LL suffixes; a plain int
    // would not fit a qlonglong column.
    QTest::addColumn<qlonglong>("valor");
    QTest::newRow("cliente") << Dialogo::Clientes << "fer"
                             << "IDCTA" << 6LL;
    QTest::newRow("artículo") << Dialogo::Articulos << "2"
                              << "IDARTICULOS" << 3LL;
    QTest::newRow("vendedor") << Dialogo::Vendedores << "go"
                              << "IDVENDEDOR" << 1LL;
}

void TestDialogosBusqueda::enterDejaLaFilaElegida()
{
    QFETCH(Dialogo, dialogo);
    QFETCH(QString, teclas);
    QFETCH(QString, clave);
    QFETCH(qlonglong, valor);
    auto busqueda = crear(dialogo);
    // Return is sent right after the search keys. "2", for instance, moves the list to article
    // 2001, whose key is 3, and closing the dialog must leave it there.
    const int resultado = ejecutar(*busqueda, [&] {
        QTest::keyClicks(busqueda->DBGrid1, teclas);
        QTest::keyClick(busqueda->DBGrid1, Qt::Key_Return);
    });
    QCOMPARE(resultado, 1);
    QVERIFY(!busqueda->isVisible());
    // The caller reads the choice from the data module's own list.
    QCOMPARE(busqueda->Lista()->field(clave).toLongLong(), valor);
}

void TestDialogosBusqueda::controlOCambiaElOrden()
{
    TBuscaStock busqueda;
    busqueda.show();
    // Both references are taken once and read across the changes of order, so the test also relies
    // on the list being reordered in place and not replaced by another object.
    const Dataset &lista = mFacturacion->qStock;
    const DatasetModel &modelo = *busqueda.dsConsulta;
    QCOMPARE(busqueda.Orden(), 1);
    QCOMPARE(busqueda.CantidadOrdenes(), 2);
    // The header of the column in use is bold and its cells are blue. Column 0 is the code, order
    // 1; column 1 is the description, order 2.
    QVERIFY(negrita(modelo, 0));
    QVERIFY(!negrita(modelo, 1));
    QCOMPARE(modelo.data(modelo.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QCOMPARE(campo(lista, "CODIGO"), QStringLiteral("100"));

    // Moves off the first row and leaves a text behind. Without it, the empty text and position 0
    // checked after Ctrl-O would hold even if the key reset nothing.
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("a"));
    QCOMPARE(campo(lista, "CODIGO"), QStringLiteral("A10"));
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(busqueda.Orden(), 2);
    QCOMPARE(busqueda.Texto(), QString());
    QCOMPARE(busqueda.eTexto->text(), QString());
    QVERIFY(!negrita(modelo, 0));
    QVERIFY(negrita(modelo, 1));
    QVERIFY(!negrita(modelo, 2));
    QCOMPARE(modelo.data(modelo.index(0, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    // The column no longer in use gives no colour at all, so the view falls back to its own.
    QVERIFY(!modelo.data(modelo.index(0, 0), Qt::ForegroundRole).isValid());
    QCOMPARE(lista.position(), 0);
    QCOMPARE(campo(lista, "DETALLE"), QStringLiteral("ALICATE UNIVERSAL"));
    // Reads the cell through the model and not the list, to see that the grid's contents follow
    // the new order too.
    QCOMPARE(modelo.data(modelo.index(0, 1), Qt::DisplayRole).toString(),
             QStringLiteral("ALICATE UNIVERSAL"));

    // The search now goes by description.
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("tu"));
    QCOMPARE(campo(lista, "DETALLE"), QStringLiteral("TUERCA 3/8"));
    // With two orders the key goes round: from 2 it returns to 1, again with the text cleared and
    // the first row current.
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(busqueda.Orden(), 1);
    QCOMPARE(busqueda.Texto(), QString());
    QCOMPARE(busqueda.eTexto->text(), QString());
    QVERIFY(negrita(modelo, 0));
    QVERIFY(!negrita(modelo, 1));
    QCOMPARE(lista.position(), 0);
    QCOMPARE(campo(lista, "CODIGO"), QStringLiteral("100"));
    QVERIFY(busqueda.isVisible());

    // The customer dialog has one order: Ctrl-O is just another control character.
    TBuscarCliente clientes;
    clientes.show();
    QTest::keyClicks(clientes.DBGrid1, QStringLiteral("ga"));
    // The key must not add a character, clear the text or move the row. The header is not bold
    // either, since there is no other order to tell this one from.
    QTest::keyClick(clientes.DBGrid1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(clientes.Texto(), QStringLiteral("ga"));
    QCOMPARE(clientes.Orden(), 1);
    QCOMPARE(campo(mFacturacion->qCliente, "RAZONSOCIAL"), QStringLiteral("Gabriel Diaz"));
    QVERIFY(!negrita(*clientes.dsConsulta, 0));
}

void TestDialogosBusqueda::flechasMuevenLaFilaSinTocarElTexto()
{
    TBuscarCliente busqueda;
    busqueda.show();
    const Dataset &lista = mFacturacion->qCliente;
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("ga"));
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Down);
    QCOMPARE(campo(lista, "RAZONSOCIAL"), QStringLiteral("GALLO HNOS"));
    QCOMPARE(busqueda.eTexto->text(), QStringLiteral("GA"));
    // Ctrl-End goes to the last row, and Up from there gives garcia pedro. The grid and the list
    // are compared because the arrows act on the grid and the list has to follow.
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(campo(lista, "RAZONSOCIAL"), QStringLiteral("ZAPATERIA LUNA"));
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Up);
    QCOMPARE(busqueda.DBGrid1->currentIndex().row(), lista.position());
    QCOMPARE(campo(lista, "RAZONSOCIAL"), QStringLiteral("garcia pedro"));
    // Typing goes on from the text kept.
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("b"));
    QCOMPARE(busqueda.eTexto->text(), QStringLiteral("GAB"));
    QCOMPARE(campo(lista, "RAZONSOCIAL"), QStringLiteral("Gabriel Diaz"));
}

void TestDialogosBusqueda::filasNuevasAlMostrar_data()
{
    QTest::addColumn<Dialogo>("dialogo");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("cliente nuevo se ofrece")
        << Dialogo::Clientes
        << "INSERT INTO CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA, COMUNICACIONES, DESCUENTO,"
           " SALDO, IDVENDEDOR) VALUES (30, '', 0, 'Kiosco Nuevo', 3, 3, 0, 0, 0, 0)"
        << "kio"
        << "RAZONSOCIAL"
        << "Kiosco Nuevo";
    // The full name is not inserted: the statement stores ZARATE and Ana in two columns, and the
    // list joins them.
    QTest::newRow("vendedor nuevo se ofrece")
        << Dialogo::Vendedores
        << "INSERT INTO VENDEDORES (IDVENDEDOR, APELLIDO, NOMBRE, COMISION, NUMERO)"
           " VALUES (9, 'ZARATE', 'Ana', 1, 20)"
        << "za"
        << "NOMBRECOMPLETO"
        << "ZARATE Ana";
    // Articles are read once when the program connects.
    QTest::newRow("artículo nuevo no se ofrece")
        << Dialogo::Articulos
        << "INSERT INTO ARTICULOS (IDARTICULOS, CODIGO, DETALLE, PRECIODEVENTA) VALUES (9, 'Z99', 'ZAPA', 1)"
        << "z"
        << "CODIGO"
        << "100";
}

void TestDialogosBusqueda::filasNuevasAlMostrar()
{
    QFETCH(Dialogo, dialogo);
    QFETCH(QString, sql);
    QFETCH(QString, teclas);
    QFETCH(QString, columna);
    QFETCH(QString, esperado);
    auto busqueda = crear(dialogo);
    // This first showing lets the dialog read its list before the statement runs. The same object
    // is then shown again, so what is tested is the refresh on show and not the one at
    // construction.
    busqueda->show();
    QTest::keyClick(busqueda->DBGrid1, Qt::Key_Escape);
    QVERIFY(!busqueda->isVisible());

    m_db->exec(sql); // another station stores it
    busqueda->show();
    QTest::keyClicks(busqueda->DBGrid1, teclas);
    // For the article row 'z' finds nothing, so the list stays on its first code, 100, which is
    // the value expected there.
    QCOMPARE(busqueda->Lista()->field(columna).toString().trimmed(), esperado);
}

void TestDialogosBusqueda::clientesCambiadosEnOtraEstacion()
{
    TBuscarCliente busqueda;
    busqueda.show();
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Escape);

    // Another station stores a customer in a transaction that is still open at the next showing.
    QSqlDatabase otra = m_db->side(QStringLiteral("otra"));
    QVERIFY(otra.transaction());
    QSqlQuery alta(otra);
    QVERIFY(alta.exec(QStringLiteral("INSERT INTO CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA, "
                                     "COMUNICACIONES, DESCUENTO, SALDO, IDVENDEDOR) VALUES (0, '', 0, "
                                     "'Anticipo SRL', 3, 3, 0, 0, 0, 0)")));
    busqueda.show();
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("anti"));
    // 'a' matches ALMACEN EL SOL and "an" matches nothing, so staying on this row shows that the
    // uncommitted customer was not offered.
    QCOMPARE(campo(mFacturacion->qCliente, "RAZONSOCIAL"), QStringLiteral("ALMACEN EL SOL"));
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Escape);
    // The commit comes after a showing that could not see the row. A refresh that took that
    // showing as having covered everything up to then would lose this customer for good.
    QVERIFY(otra.commit());

    // Meanwhile: a new customer, one renamed (it moves in the order), one that stops being a
    // customer and an account that becomes one.
    m_db->exec(QStringLiteral("INSERT INTO CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA, "
                              "COMUNICACIONES, DESCUENTO, SALDO, IDVENDEDOR) VALUES (30, '', 0, "
                              "'Kiosco Nuevo', 3, 3, 0, 0, 0, 0)"));
    m_db->exec(QStringLiteral("UPDATE CUENTAS SET RAZONSOCIAL = 'Yerbatera Garcia' WHERE IDCTA = 3"));
    // Account 8 leaves the list and account 7 enters it by a change of TIPO alone. The refresh
    // therefore has to handle rows that are still in the table but no longer belong in the list.
    m_db->exec(QStringLiteral("UPDATE CUENTAS SET TIPO = 1 WHERE IDCTA = 8"));
    m_db->exec(QStringLiteral("UPDATE CUENTAS SET TIPO = 2 WHERE IDCTA = 7"));

    busqueda.show();
    const Dataset &lista = mFacturacion->qCliente;
    // Only what changed was read, the customer stored before the last showing included.
    QCOMPARE(mFacturacion->cambiosCliente.lastRead(), 5);
    const int razonSocial = lista.columnIndex(QStringLiteral("RAZONSOCIAL"));
    const int idcta = lista.columnIndex(QStringLiteral("IDCTA"));
    QStringList nombres;
    QSet<qlonglong> claves;
    // Walks the rows by index, which leaves the current row alone; the column numbers are looked
    // up once beforehand.
    for (int fila = 0; fila < lista.count(); ++fila) {
        nombres << lista.valueAt(fila, razonSocial).toString();
        claves.insert(lista.valueAt(fila, idcta).toLongLong());
    }
    // The order ignores case: Gabriel comes before GALLO because b precedes l. Comparing character
    // codes would put GALLO first, since capital A is lower than small a.
    QCOMPARE(nombres, (QStringList{QStringLiteral("ALMACEN EL SOL"), QStringLiteral("Anticipo SRL"),
                                   QStringLiteral("BAZAR NORTE"), QStringLiteral("FERRETERIA CENTRAL"),
                                   QStringLiteral("Gabriel Diaz"), QStringLiteral("GALLO HNOS"),
                                   QStringLiteral("Kiosco Nuevo"), QStringLiteral("PROVEEDOR GENERAL"),
                                   QStringLiteral("Yerbatera Garcia")}));
    // A set drops repeated keys, so equal sizes mean that no customer is listed twice. A changed
    // row added without taking out its old copy would fail here.
    QCOMPARE(claves.size(), lista.count());
    QCOMPARE(busqueda.dsConsulta->rowCount(), lista.count());

    // The search finds them where they now stand, and the grid shows the row found.
    for (const auto &[teclas, esperado] :
         {std::pair{QStringLiteral("anti"), QStringLiteral("Anticipo SRL")},
          std::pair{QStringLiteral("yer"), QStringLiteral("Yerbatera Garcia")},
          std::pair{QStringLiteral("k"), QStringLiteral("Kiosco Nuevo")},
          std::pair{QStringLiteral("gar"), QStringLiteral("Gabriel Diaz")}}) {
        // Backspacing to an empty text returns the list to its first row, so one search does not
        // start from the result of the one before. It matters for "gar": with garcia pedro gone,
        // the row reached is the one "ga" finds.
        while (!busqueda.Texto().isEmpty())
            QTest::keyClick(busqueda.DBGrid1, Qt::Key_Backspace);
        QTest::keyClicks(busqueda.DBGrid1, teclas);
        QCOMPARE(campo(lista, "RAZONSOCIAL"), esperado);
        const int fila = busqueda.DBGrid1->currentIndex().row();
        QCOMPARE(fila, lista.position());
        // The list's position and the grid's row could agree while the model still held old
        // contents, so the cell itself is read as well.
        QCOMPARE(busqueda.dsConsulta->data(busqueda.dsConsulta->index(fila, 0), Qt::DisplayRole).toString(),
                 esperado);
    }
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Escape);

    // Nothing new: nothing read, nothing doubled.
    busqueda.show();
    QCOMPARE(mFacturacion->cambiosCliente.lastRead(), 0);
    QCOMPARE(lista.count(), nombres.size());
}

void TestDialogosBusqueda::cadaMuestraEmpiezaDeCero()
{
    TBuscaStock busqueda;
    busqueda.show();
    // Leaves the three things a new showing must reset: the second order, a typed text and a row
    // other than the first.
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("tu"));
    QTest::keyClick(busqueda.DBGrid1, Qt::Key_Return);
    // The dialog was opened with show(), so there is no exec() to return the result and it is read
    // from the dialog.
    QCOMPARE(busqueda.result(), 1);
    QCOMPARE(campo(mFacturacion->qStock, "CODIGO"), QStringLiteral("1002"));

    busqueda.show();
    QCOMPARE(busqueda.Orden(), 1);
    QCOMPARE(busqueda.Texto(), QString());
    QCOMPARE(busqueda.eTexto->text(), QString());
    QCOMPARE(mFacturacion->qStock.orderColumn(), QStringLiteral("CODIGO"));
    QCOMPARE(mFacturacion->qStock.position(), 0);
    QVERIFY(negrita(*busqueda.dsConsulta, 0));
    // 2001 is a code, so finding it proves that the search itself is back on the first order and
    // not just the label and the headers.
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("2"));
    QCOMPARE(campo(mFacturacion->qStock, "CODIGO"), QStringLiteral("2001"));
}

void TestDialogosBusqueda::articulosLeidosAlMostrar()
{
    // A program that reads the articles only when needed (Marquel): the search reads
    // them at its first showing and finds in them as usual.
    Dataset &articulos = mFacturacion->qStock;
    // Closing the list puts it in the state of a program that has not read the articles yet. The
    // dialog has to open it on show, in code order.
    articulos.close();
    TBuscaStock busqueda;
    busqueda.show();
    QVERIFY(articulos.isOpen());
    QCOMPARE(articulos.count(), 6);
    QCOMPARE(articulos.orderColumn(), QStringLiteral("CODIGO"));
    QTest::keyClicks(busqueda.DBGrid1, QStringLiteral("2"));
    QCOMPARE(campo(articulos, "CODIGO"), QStringLiteral("2001"));
}

// The class is declared with Q_OBJECT in a .cpp, so moc's output is included below it; without
// that the build lacks the class's meta-object.
FACTURACION_TEST_MAIN(TestDialogosBusqueda)
#include "tst_dialogos_busqueda.moc"
