// The voucher window: field order, document type, letter and number, the
// customer header and the completeness check, driven by keys.
#include "Aplicacion.h"
#include "Comprobante.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "GrillaTexto.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "TestMain.h"
#include "TfDireccion.h"
#include "TFImpresoras.h"
#include "VentanaDePrueba.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Drives the voucher window through real key presses and clicks and reads the result back from its
// fields, colours and focus. A new VentanaDePrueba, with its test database and the window, is
// built before each test and each data row and destroyed after it, so a counter or address changed
// by one row never reaches the next. A test changes the database first, then shows the window,
// chooses a customer and walks the fields with Enter. Windows that open on the way are answered by
// a callback registered beforehand, and the checks follow once esperarVentana has returned.
class TestComprobante : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ventanaAlMostrarse();
    void ordenDeCampos_data();
    void ordenDeCampos();
    void tipoDeComprobante();
    void numeroPropuesto_data();
    void numeroPropuesto();
    void faltanDatos_data();
    void faltanDatos();
    void clienteElegido();
    void direccionDelCliente_data();
    void direccionDelCliente();
    void clienteNuevo();
    void limpiarConservaLetraYTasas();
    void impresorasConF10();

private:
    // The window belongs to the fixture, so the pointer is good only until cleanup resets
    // m_prueba.
    TfFacturacion *mostrar() { return m_prueba->mostrar(); }

    std::unique_ptr<VentanaDePrueba> m_prueba;
};

namespace {

// Radio buttons are named by their caption and other widgets by their object name, which is why
// the expected orders mix "Inscripto" or "C.Final" with names such as "eCUIT". A null widget gives
// "(ninguno)", so a lost focus shows up as a readable mismatch instead of a crash.
QString nombreDe(const QWidget *campo)
{
    if (const auto *boton = qobject_cast<const QRadioButton *>(campo))
        return boton->text();
    return campo ? campo->objectName() : QStringLiteral("(ninguno)");
}

QString foco()
{
    return nombreDe(QApplication::focusWidget());
}

} // namespace

void TestComprobante::init()
{
    m_prueba = std::make_unique<VentanaDePrueba>();
    // A failed check here makes Qt Test skip the test function, so no test runs against a database
    // that did not open.
    QVERIFY(m_prueba->db.isValid());
}

void TestComprobante::cleanup()
{
    m_prueba.reset();
}

// Pins the state before any key is pressed: a Factura with letter A, category 1, the first payment
// button and branch 1. Other tests start from this state without checking it again, for instance
// when they count Enters from eRazonSocial.
void TestComprobante::ventanaAlMostrarse()
{
    TfFacturacion *v = mostrar();
    QCOMPARE(v->size(), QSize(712, 544));
    QCOMPARE(v->windowTitle(), QStringLiteral("EMPRESA DE PRUEBA S.A. - Facturacion"));
    // The rates keep their decimals.
    QCOMPARE(v->FTasaIVA1, 21.0);
    QCOMPARE(v->FTasaIVA2, 10.5);
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    QCOMPARE(v->Cabecera()->TipoComprobante()->text(), QStringLiteral("Factura"));
    QVERIFY(v->Cabecera()->BotonLetraA()->isChecked());
    QVERIFY(v->Cabecera()->BotonCategoria(1)->isChecked());
    QVERIFY(v->rbPago[0]->isChecked());
    QCOMPARE(v->Cabecera()->Sucursal()->value(), 1.0);
    QCOMPARE(v->eFecha->date(), QDate::currentDate());
    for (FlatPanel *panel :
         {v->PSubTotal, v->PDescTot, v->PRecargo, v->PSubTotal1, v->PIVAI, v->PIVANOI, v->PTotal})
        QCOMPARE(panel->text(), QStringLiteral("0,00"));
    // The receipt amount is shown only for a Recibo, and the window opens on a Factura.
    QVERIFY(!v->eRecibo->isVisibleTo(v));
    // Row 0 of Cells holds the captions and the lines start at row 1, so filas() counts 24 without
    // the caption row. Column 7 has no caption.
    QCOMPARE(v->LineasFac->Cells(0, 0), QStringLiteral("Cantidad"));
    QCOMPARE(v->LineasFac->Cells(5, 0), QStringLiteral("P.Unit.c/desc."));
    QCOMPARE(v->LineasFac->Cells(7, 0), QString());
    QCOMPARE(v->LineasFac->filas(), 24);
    QVERIFY(QFontInfo(v->LineasFac->font()).fixedPitch());
    QCOMPARE(v->FColorNormal, QColor(235, 235, 235));
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(235, 235, 235));
    QCOMPARE(v->Linea1->focusColor(), v->FColorFoco);
    QCOMPARE(v->Panel3->text(),
             QStringLiteral("[Control] Ayuda de clientes   |   [Control+T] Tipo de comprobante   "
                            "|   [F10] Impresoras"));
}

// Each row lists the fields in the order Enter must reach them. The starting field, eRazonSocial,
// is left out because the walk records the focus only after a key. The letra column is the letter
// the voucher must have at the end, 1 for A and 2 for B.
void TestComprobante::ordenDeCampos_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<bool>("recibo");
    QTest::addColumn<QStringList>("orden");
    QTest::addColumn<int>("letra");
    const QStringList cabecera{QStringLiteral("eDireccion"), QStringLiteral("eCUIT"),
                               QStringLiteral("eTelefono")};
    const QStringList numero{QStringLiteral("eSucursal"), QStringLiteral("eNroFactura"),
                             QStringLiteral("eFecha"), QStringLiteral("eDescuento"),
                             QStringLiteral("eVendedor")};
    const QStringList pie{QStringLiteral("Linea1"), QStringLiteral("Linea2"), QStringLiteral("Contado")};
    const QStringList totales{QStringLiteral("eDescG"), QStringLiteral("eRecarG"),
                              QStringLiteral("FlatButton1")};
    const QStringList grilla{QStringLiteral("LineasFac")};
    // This path has 3 + 1 + 5 + 1 + 3 + 3 = 16 stops, so the test presses Enter 16 times. The
    // group is a single stop, on its checked button.
    QTest::newRow("Inscripto") << "Gabriel" << false
                               << cabecera + QStringList{QStringLiteral("Inscripto")} + numero + grilla +
                                      pie + totales
                               << 1;
    QTest::newRow("C.Final deja la letra B")
        << "GALLO" << false
        << cabecera + QStringList{QStringLiteral("C.Final")} + numero + grilla + pie + totales << 2;
    // The checked No Inscrip. button is disabled: the group is passed over, and the letter
    // is decided on the way past it, B whatever the voucher before had.
    QTest::newRow("No Inscripto salta el grupo")
        << "BAZAR" << false << cabecera + numero + grilla + pie + totales << 2;
    // The type changes two stops: LineasFac is disabled and drops out, and eRecibo comes in
    // between the foot lines and the totals.
    QTest::newRow("Recibo sin grilla, con importe")
        << "Gabriel" << true
        << cabecera + QStringList{QStringLiteral("Inscripto")} + numero + pie +
               QStringList{QStringLiteral("eRecibo")} + totales
        << 1;
}

// Walks the whole voucher with Enter and compares the complete path at once, so that a failure is
// seen against the full list and not as one wrong field.
void TestComprobante::ordenDeCampos()
{
    QFETCH(QString, cliente);
    QFETCH(bool, recibo);
    QFETCH(QStringList, orden);
    QFETCH(int, letra);
    MessageBoxWatcher cajas;
    TfFacturacion *v = mostrar();
    // The caption steps through the types one at a time, so a Recibo takes three clicks from the
    // initial Factura. With recibo false the condition fails at once and nothing is clicked.
    while (recibo && v->FTipoComprobante != Comprobante::Recibo)
        QTest::mouseClick(v->Cabecera()->TipoComprobante(), Qt::LeftButton);
    m_prueba->elegirCliente(cliente);
    // The lookup must hand the focus back to the name, otherwise the recorded path would be
    // shifted.
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    QStringList recorrido;
    for (qsizetype i = 0; i < orden.size(); ++i) {
        VentanaDePrueba::enter();
        recorrido << foco();
    }
    QCOMPARE(recorrido, orden);
    // The walk ends on FlatButton1, the button that runs the completeness check in faltanDatos.
    // Tab moves on to FlatButton2 without pressing it.
    VentanaDePrueba::tecla(Qt::Key_Tab);
    QCOMPARE(foco(), QStringLiteral("FlatButton2"));
    QCOMPARE(v->Cabecera()->Letra(), letra);
    // The stored letter and both buttons are compared, so the window cannot show one letter and
    // keep another.
    QCOMPARE(v->Cabecera()->BotonLetraA()->isChecked(), letra == Comprobante::LetraA);
    QCOMPARE(v->Cabecera()->BotonLetraB()->isChecked(), letra == Comprobante::LetraB);
    // Passing through a voucher without number or lines must raise no message; missing data is
    // reported only on confirming.
    QVERIFY(cajas.texts().isEmpty());
}

// Goes round the four types by keyboard and by mouse. Changing the type must leave the focus where
// it was and switch the grid, the subtotal and the receipt amount together.
void TestComprobante::tipoDeComprobante()
{
    TfFacturacion *v = mostrar();
    // An empty name keeps the focus.
    v->Cabecera()->RazonSocial()->setText(QStringLiteral("Pedro"));
    v->Cabecera()->Cuit()->setFocus();
    const QStringList esperados{QStringLiteral("Nota de Debito"), QStringLiteral("Nota de Credito"),
                                QStringLiteral("Recibo")};
    // Three presses lead from Factura to Recibo. The focus is checked after each one, because the
    // shortcut must not count as leaving the field.
    for (const QString &titulo : esperados) {
        VentanaDePrueba::tecla(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(v->Cabecera()->TipoComprobante()->text(), titulo);
        QCOMPARE(foco(), QStringLiteral("eCUIT"));
    }
    QCOMPARE(v->FTipoComprobante, int(Comprobante::Recibo));
    QVERIFY(!v->LineasFac->isEnabled());
    QVERIFY(v->eRecibo->isVisible());
    QVERIFY(!v->PSubTotal->isVisible());

    // A receipt amount survives the cycle, hidden.
    v->eRecibo->setFocus();
    VentanaDePrueba::escribir(QStringLiteral("150"));
    QCOMPARE(v->eRecibo->value(), 150.0);
    // The fourth press closes the circle, back to Factura.
    VentanaDePrueba::tecla(Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(v->Cabecera()->TipoComprobante()->text(), QStringLiteral("Factura"));
    QVERIFY(v->LineasFac->isEnabled());
    QVERIFY(!v->eRecibo->isVisible());
    QVERIFY(v->PSubTotal->isVisible());
    QCOMPARE(v->eRecibo->value(), 150.0);

    // A click on the caption cycles too, from wherever the focus is.
    v->Cabecera()->Telefono()->setFocus();
    // From Factura three clicks reach Recibo again, and the caption must not take the focus from
    // eTelefono.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(v->Cabecera()->TipoComprobante(), Qt::LeftButton);
    QCOMPARE(v->Cabecera()->TipoComprobante()->text(), QStringLiteral("Recibo"));
    QCOMPARE(foco(), QStringLiteral("eTelefono"));

    // Clearing a Recibo shows a Factura again.
    QTest::mouseClick(v->FlatButton2, Qt::LeftButton);
    QCOMPARE(v->Cabecera()->TipoComprobante()->text(), QStringLiteral("Factura"));
    QCOMPARE(v->FTipoComprobante, int(Comprobante::Factura));
    QVERIFY(v->LineasFac->isEnabled());
    QVERIFY(!v->eRecibo->isVisible());
    // Clearing does what cycling does not: the 150 that survived the change of type goes back to
    // zero.
    QCOMPARE(v->eRecibo->value(), 0.0);
}

// The counter row is found from letter and branch together, A with branch 1 giving 101 and B with
// branch 1 giving 201. The number proposed is the stored value plus one: 10 gives 11 and 41 gives
// 42. Without a row the number is 0 and the focus returns to the branch.
void TestComprobante::numeroPropuesto_data()
{
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("vuelveASucursal");
    // Counter 101 holds 10 and counter 201 holds 41.
    QTest::newRow("A sucursal 1 lee 101") << "Gabriel" << 1 << 11 << false;
    QTest::newRow("B sucursal 1 lee 201") << "GALLO" << 1 << 42 << false;
    QTest::newRow("sin fila de contador") << "GALLO" << 2 << 0 << true;
    // A No Inscripto customer passes over the group and still gets the B.
    QTest::newRow("No Inscripto lee 201") << "BAZAR" << 1 << 42 << false;
    // The counter key never becomes the bare branch (the rate rows).
    QTest::newRow("sucursal que daria la fila de una tasa") << "BAZAR" << 0 << 0 << true;
}

void TestComprobante::numeroPropuesto()
{
    QFETCH(QString, cliente);
    QFETCH(int, sucursal);
    QFETCH(int, numero);
    QFETCH(bool, vuelveASucursal);
    // The counter is set before the window is shown and before the branch is left, which is when
    // the number is proposed.
    m_prueba->db.exec(QStringLiteral("update CODIGOS set VALOR = 10 where ID = 101"));
    TfFacturacion *v = mostrar();
    m_prueba->elegirCliente(cliente);
    // The number of Enters depends on the customer: five where the IVA group is a stop, four where
    // it is passed over. The limit of six keeps a broken field order from looping forever, and the
    // check after the loop reports it.
    for (int i = 0; i < 6 && !v->Cabecera()->Sucursal()->hasFocus(); ++i)
        VentanaDePrueba::enter();
    QVERIFY(v->Cabecera()->Sucursal()->hasFocus());
    QCOMPARE(v->Cabecera()->Sucursal()->color(), v->FColorFoco);
    // The field already holds 1, so its text is selected for the typed branch to replace it
    // instead of being added to it.
    v->Cabecera()->Sucursal()->selectAll();
    VentanaDePrueba::escribir(QString::number(sucursal));
    VentanaDePrueba::enter();
    QCOMPARE(v->Cabecera()->NroFactura()->value(), double(numero));
    // An unknown counter keeps the user on the branch; a found one lets Enter go on to the number.
    QCOMPARE(foco(), vuelveASucursal ? QStringLiteral("eSucursal") : QStringLiteral("eNroFactura"));
    // Only a branch that was really left has its normal colour back, so the rows that return to it
    // are not checked.
    if (!vuelveASucursal)
        QCOMPARE(v->Cabecera()->Sucursal()->color(), v->FColorNormal);
}

// The message joins the names of the missing fields in a fixed order, name, number, amount, with
// nothing between them. A name made of blanks counts as present, while a number of 0 and an amount
// of "0,00" count as missing.
void TestComprobante::faltanDatos_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("subTotal");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("nada") << "" << 0 << "0,00"
                          << "Debe cargar: RazonSocialNro.FacturaImporte";
    QTest::newRow("sin numero ni importe") << "Pedro" << 0 << "0,00"
                                           << "Debe cargar: Nro.FacturaImporte";
    QTest::newRow("sin importe") << "Pedro" << 42 << "0,00"
                                 << "Debe cargar: Importe";
    QTest::newRow("nombre de blancos cuenta") << "   " << 42 << "0,00"
                                              << "Debe cargar: Importe";
    QTest::newRow("sin nombre") << "" << 42 << "10,00"
                                << "Debe cargar: RazonSocial";
}

void TestComprobante::faltanDatos()
{
    QFETCH(QString, nombre);
    QFETCH(int, numero);
    QFETCH(QString, subTotal);
    QFETCH(QString, mensaje);
    MessageBoxWatcher cajas;
    TfFacturacion *v = mostrar();
    v->Cabecera()->RazonSocial()->setText(nombre);
    v->Cabecera()->NroFactura()->setValue(numero);
    // The lines make the subtotal: one line of that amount.
    v->LineasFac->setCells(GrillaLineas::Cantidad, 1, QStringLiteral("    1"));
    // The amount goes in through the grid and not through the subtotal panel, since the panel is
    // worked out from the lines.
    v->LineasFac->setCells(GrillaLineas::Importe, 1, subTotal);
    v->FlatButton1->click();
    m_prueba->esperarVentana();
    // Comparing the whole list also proves that a single box appeared, however many fields were
    // missing.
    QCOMPARE(cajas.texts(), QStringList{mensaje});
    QCOMPARE(cajas.captions(), QStringList{QStringLiteral("Facturacion")});
    // The voucher stays on screen and the focus on "Confirma".
    QCOMPARE(v->Cabecera()->RazonSocial()->text(), nombre);
    QCOMPARE(v->Cabecera()->NroFactura()->value(), double(numero));
    // An empty name does not let the focus go, as clienteNuevo shows, so the focus is checked only
    // where there is a name. The row with blanks is included, because its text is not empty.
    if (!nombre.isEmpty())
        QCOMPARE(foco(), QStringLiteral("FlatButton1"));
}

// Chooses customers one after another in the same window, ordered so that each has less data than
// an earlier one. A field that the new customer does not fill must come out empty, not with what
// the last one left.
void TestComprobante::clienteElegido()
{
    TfFacturacion *v = mostrar();
    m_prueba->elegirCliente(QStringLiteral("Gabriel"));
    QCOMPARE(v->Cabecera()->IdCuenta(), qint64(1));
    QCOMPARE(v->Cabecera()->RazonSocial()->text(), QStringLiteral("Gabriel Diaz"));
    QCOMPARE(v->Cabecera()->Cuit()->text(), QStringLiteral("20-12345678-9"));
    QCOMPARE(v->eDescuento->value(), 10.0);
    // The customer's discount fills both the discount of the header and the general one of the
    // totals.
    QCOMPARE(v->eDescG->value(), 10.0);
    QCOMPARE(v->Cabecera()->CategoriaIVA(), 1);
    QVERIFY(v->Cabecera()->BotonCategoria(1)->isChecked());
    // The chosen customer's address ends in a blank, as each part is followed by one. The address
    // built for a new customer in clienteNuevo has none at the end.
    QCOMPARE(v->Cabecera()->Direccion()->text(),
             QStringLiteral("San Martin 1234 2 B 7600 Mar del Plata Buenos Aires Argentina "));
    QCOMPARE(v->Cabecera()->Telefono()->text(), QStringLiteral("223-4567890"));
    // The salesperson has two numbers: FIdVendedor holds the id, here 1, and FNroVendedor the
    // number shown in brackets, here 7. For PEREZ below they are 3 and 12.
    QCOMPARE(v->FIdVendedor, qint64(1));
    QCOMPARE(v->FNroVendedor, QStringLiteral("7"));
    QCOMPARE(v->eVendedor->text(), QStringLiteral("(7) GOMEZ Juan"));
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(235, 235, 235));
    // The picture is kept for looking at, but a capture that cannot be written fails the test.
    QVERIFY(v->grab().save(VentanaDePrueba::carpetaCapturas() + QStringLiteral("/comprobante-cliente.png")));

    // Leaving the name of a chosen customer keeps it chosen.
    VentanaDePrueba::enter();
    QCOMPARE(v->Cabecera()->IdCuenta(), qint64(1));
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(235, 235, 235));

    // A customer without address and phone rows empties the previous ones.
    m_prueba->elegirCliente(QStringLiteral("FERRETERIA"));
    QCOMPARE(v->Cabecera()->IdCuenta(), qint64(6));
    QCOMPARE(v->Cabecera()->Direccion()->text(), QString());
    QCOMPARE(v->Cabecera()->Telefono()->text(), QString());
    QCOMPARE(v->eVendedor->text(), QStringLiteral("(12) PEREZ Luis"));
    QCOMPARE(v->FIdVendedor, qint64(3));
    // Without a salesperson the salesperson goes too.
    m_prueba->elegirCliente(QStringLiteral("GALLO"));
    QCOMPARE(v->FIdVendedor, qint64(0));
    QCOMPARE(v->FNroVendedor, QString());
    QCOMPARE(v->eVendedor->text(), QString());
    QCOMPARE(v->Cabecera()->CategoriaIVA(), 3);
    QVERIFY(v->Cabecera()->BotonCategoria(3)->isChecked());

    // Escape in the lookup clears the whole voucher, lines included.
    v->LineasFac->setCells(0, 1, QStringLiteral("    2"));
    v->Linea1->setText(QStringLiteral("Entregar"));
    // The answer has to be in place before the Control key opens the lookup. The result -1 stands
    // for leaving it without a choice.
    VentanaDePrueba::alAbrir(BuscarCliente, [] { BuscarCliente->done(-1); });
    VentanaDePrueba::tecla(Qt::Key_Control);
    m_prueba->esperarVentana();
    QCOMPARE(v->Cabecera()->IdCuenta(), qint64(0));
    QCOMPARE(v->Cabecera()->RazonSocial()->text(), QString());
    QCOMPARE(v->Cabecera()->Direccion()->text(), QString());
    QCOMPARE(v->eVendedor->text(), QString());
    QCOMPARE(v->FIdVendedor, qint64(0));
    QCOMPARE(v->eDescuento->value(), 0.0);
    QCOMPARE(v->LineasFac->Cells(0, 1), QString());
    QCOMPARE(v->Linea1->text(), QString());
    // The category goes back to 1 from the 3 that GALLO had set.
    QVERIFY(v->Cabecera()->BotonCategoria(1)->isChecked());
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
}

// Each row changes one column of Gabriel's address. A part that is empty or NULL adds no text but
// keeps its blank, hence two blanks between "1234" and "7600" without a floor, and two at the end
// without a country.
void TestComprobante::direccionDelCliente_data()
{
    QTest::addColumn<QString>("cambio");
    QTest::addColumn<QString>("direccion");
    QTest::newRow("piso vacio") << "update DIRECCIONES set PISODPTO = '' where IDDIRECCION = 1"
                                << "San Martin 1234  7600 Mar del Plata Buenos Aires Argentina ";
    QTest::newRow("piso nulo") << "update DIRECCIONES set PISODPTO = NULL where IDDIRECCION = 1"
                               << "San Martin 1234  7600 Mar del Plata Buenos Aires Argentina ";
    QTest::newRow("pais nulo") << "update DIRECCIONES set PAIS = NULL where IDDIRECCION = 1"
                               << "San Martin 1234 2 B 7600 Mar del Plata Buenos Aires  ";
}

void TestComprobante::direccionDelCliente()
{
    QFETCH(QString, cambio);
    QFETCH(QString, direccion);
    m_prueba->db.exec(cambio);
    TfFacturacion *v = mostrar();
    m_prueba->elegirCliente(QStringLiteral("Gabriel"));
    QCOMPARE(v->Cabecera()->Direccion()->text(), direccion);
}

// Follows a customer who is not in the database: the name is typed, the address is asked for in
// its own window, and the category is chosen by hand. The count in abierto runs through the whole
// test, so each check on it also covers the steps before.
void TestComprobante::clienteNuevo()
{
    TfFacturacion *v = mostrar();
    int abierto = 0;
    QStringList presets;
    auto responder = [&](const QString &calle) {
        // The callback runs after responder has returned, so calle is captured by value; a
        // reference to the argument would no longer be valid. The counter and presets are locals
        // of the test and can be captured by reference.
        VentanaDePrueba::alAbrir(fDireccion, [&, calle] {
            ++abierto;
            // The proposed values are read before the street and number are overwritten, or the
            // test would see its own input.
            presets = {fDireccion->mTipoDeDireccion->currentText(),
                       fDireccion->mCalle->text(),
                       fDireccion->mCP->text(),
                       fDireccion->mLocalidad->text(),
                       fDireccion->mProvincia->currentText(),
                       fDireccion->mPais->text()};
            if (!calle.isEmpty()) {
                fDireccion->mCalle->setText(calle);
                fDireccion->mNro->setText(QStringLiteral("2450"));
            }
            fDireccion->done(1);
        });
    };

    // An empty name cannot be left, and the address is not asked for.
    responder(QString());
    VentanaDePrueba::enter();
    // Pending events are processed first, so that an address window opened late would still be
    // counted.
    QCoreApplication::processEvents();
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    QCOMPARE(abierto, 0);
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(235, 235, 235));

    VentanaDePrueba::escribir(QStringLiteral("Cliente Nuevo"));
    responder(QStringLiteral("Rivadavia"));
    VentanaDePrueba::enter();
    m_prueba->esperarVentana();
    QCOMPARE(abierto, 1);
    QCOMPARE(presets, (QStringList{QStringLiteral("Comercial"), QStringLiteral(""), QStringLiteral("7600"),
                                   QStringLiteral("Mar del Plata"), QStringLiteral("Buenos Aires"),
                                   QStringLiteral("Argentina")}));
    // The floor was left empty, so its place shows as two blanks here too.
    QCOMPARE(v->Cabecera()->Direccion()->text(),
             QStringLiteral("Rivadavia 2450  7600 Mar del Plata Buenos Aires Argentina"));
    QCOMPARE(foco(), QStringLiteral("eDireccion"));
    QCOMPARE(v->Cabecera()->IdCuenta(), qint64(0));
    // The fields of a new customer swap to another pair of colours, so the user can tell that the
    // account does not exist yet.
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(0, 128, 128));
    QCOMPARE(v->Cabecera()->RazonSocial()->focusColor(), QColor(192, 192, 192));
    QCOMPARE(v->eVendedor->normalColor(), QColor(0, 128, 128));
    QCOMPARE(v->eDescuento->color(), QColor(0, 128, 128));
    // The rest of the window keeps the normal pair.
    QCOMPARE(v->FColorNormal, QColor(235, 235, 235));

    // Every entry into the address of a new customer asks again, from what was typed.
    VentanaDePrueba::tecla(Qt::Key_Backtab);
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
    responder(QString());
    VentanaDePrueba::enter();
    m_prueba->esperarVentana();
    QCOMPARE(abierto, 2);
    QCOMPARE(presets.value(1), QStringLiteral("Rivadavia"));

    // The IVA group follows: a new customer takes the letter of the category chosen there.
    VentanaDePrueba::enter();
    VentanaDePrueba::enter();
    VentanaDePrueba::enter();
    QCOMPARE(foco(), QStringLiteral("Inscripto"));
    QCOMPARE(v->Cabecera()->GrupoIVA()->palette().color(QPalette::Window), QColor(192, 192, 192));
    // The arrow moves only the focus, passing the No Inscrip. button; category 1 stays checked.
    // The Enter that follows checks C.Final, which sets category 3 and with it the letter B.
    VentanaDePrueba::tecla(Qt::Key_Right);
    QCOMPARE(foco(), QStringLiteral("C.Final"));
    QVERIFY(v->Cabecera()->BotonCategoria(1)->isChecked());
    VentanaDePrueba::enter();
    QCOMPARE(foco(), QStringLiteral("eSucursal"));
    QCOMPARE(v->Cabecera()->CategoriaIVA(), 3);
    QCOMPARE(v->Cabecera()->Letra(), int(Comprobante::LetraB));
    QVERIFY(v->Cabecera()->BotonLetraB()->isChecked());
    // The number is still 0 on arriving at the branch. It is proposed on leaving it, from counter
    // 201: 41 + 1 = 42.
    QCOMPARE(v->Cabecera()->NroFactura()->value(), 0.0);
    VentanaDePrueba::enter();
    QCOMPARE(v->Cabecera()->NroFactura()->value(), 42.0);

    // A name of blanks is a name too.
    QTest::mouseClick(v->FlatButton2, Qt::LeftButton);
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(235, 235, 235));
    // Clearing empties the address window as well, otherwise the next new customer would be
    // offered "Rivadavia".
    QCOMPARE(fDireccion->mCalle->text(), QString());
    VentanaDePrueba::escribir(QStringLiteral("   "));
    responder(QString());
    VentanaDePrueba::enter();
    m_prueba->esperarVentana();
    QCOMPARE(abierto, 3);
    QCOMPARE(v->Cabecera()->RazonSocial()->normalColor(), QColor(0, 128, 128));
}

// Clearing resets the customer, the category and the lines but not the letter. Category 1 can
// therefore stand beside the letter B until the group is passed again.
void TestComprobante::limpiarConservaLetraYTasas()
{
    MessageBoxWatcher cajas;
    TfFacturacion *v = mostrar();
    m_prueba->elegirCliente(QStringLiteral("ALMACEN"));
    // Five Enters go from the name to the branch. The group must be passed, because the letter is
    // decided there.
    for (int i = 0; i < 5; ++i)
        VentanaDePrueba::enter();
    QCOMPARE(foco(), QStringLiteral("eSucursal"));
    QCOMPARE(v->Cabecera()->Letra(), int(Comprobante::LetraB));
    v->Linea2->setText(QStringLiteral("a medio hacer"));
    QTest::mouseClick(v->FlatButton2, Qt::LeftButton);
    // A half-finished voucher is cleared at once, without asking for confirmation.
    QVERIFY(cajas.texts().isEmpty());
    QCOMPARE(v->Linea2->text(), QString());
    QCOMPARE(v->Cabecera()->IdCuenta(), qint64(0));
    QCOMPARE(v->Cabecera()->CategoriaIVA(), 1);
    QCOMPARE(v->Cabecera()->Letra(), int(Comprobante::LetraB));
    QCOMPARE(v->FTasaIVA1, 21.0);
    QCOMPARE(v->FTasaIVA2, 10.5);
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
}

// Opens the printers window in the middle of a voucher and closes it unused; the typed name and
// the focus must be as before.
void TestComprobante::impresorasConF10()
{
    TfFacturacion *v = mostrar();
    v->Cabecera()->RazonSocial()->setText(QStringLiteral("Pedro"));
    bool abierto = false;
    VentanaDePrueba::alAbrir(FImpresoras, [&abierto] {
        abierto = true;
        FImpresoras->done(-1);
    });
    VentanaDePrueba::tecla(Qt::Key_F10);
    m_prueba->esperarVentana();
    // Without this flag the test would also pass if F10 did nothing, since nothing else changes.
    QVERIFY(abierto);
    QCOMPARE(v->Cabecera()->RazonSocial()->text(), QStringLiteral("Pedro"));
    QCOMPARE(foco(), QStringLiteral("eRazonSocial"));
}

FACTURACION_TEST_MAIN(TestComprobante)
#include "tst_comprobante.moc"
