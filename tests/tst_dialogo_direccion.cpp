// The address dialog driven by keys over the fixture database: what is typed
// stays between uses, the lists come from the database at each show, and Enter
// walks the fields up to "Aceptar".
#include "Aplicacion.h"
#include "FlatButton.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TfDireccion.h"
#include "TmFacturacion.h"

#include <QComboBox>
#include <QLineEdit>

class TestDialogoDireccion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void enterRecorreLosCamposHastaAceptar();
    void guardaLoEscritoEntreUsos();
    void listasLeidasEnCadaMuestra();

private:
    // What the voucher window does to the dialog for each new voucher.
    void ponerValoresIniciales() { m_dialogo->Preestablecer(); }
    QWidget *conFoco() const { return m_dialogo->focusWidget(); }
    // Shown and active, as the operator sees it: entering a field then selects its text.
    void mostrar()
    {
        m_dialogo->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dialogo.get()));
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TmFacturacion> m_datos;
    std::unique_ptr<TfDireccion> m_dialogo;
};

void TestDialogoDireccion::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_datos = m_db->connect();
    QVERIFY(m_datos->Base.isOpen());
    m_dialogo = std::make_unique<TfDireccion>();
    ponerValoresIniciales();
}

void TestDialogoDireccion::cleanup()
{
    m_dialogo.reset();
    m_datos.reset();
    m_db.reset();
}

void TestDialogoDireccion::enterRecorreLosCamposHastaAceptar()
{
    TfDireccion &d = *m_dialogo;
    mostrar();
    QCOMPARE(d.windowTitle(), QStringLiteral("fDireccion"));
    const QList<QWidget *> orden{d.mTipoDeDireccion, d.mCalle,     d.mNro, d.mPisoDpto, d.mCP,
                                 d.mLocalidad,       d.mProvincia, d.mPais};
    for (QWidget *campo : orden) {
        QCOMPARE(conFoco(), campo);
        QTest::keyClick(conFoco(), Qt::Key_Return);
    }
    // From "País:" Enter reaches the button, and no field took the Enter on the way.
    QCOMPARE(conFoco(), d.FlatButton1);
    QCOMPARE(d.FlatButton1->text(), QStringLiteral("Aceptar"));
    QVERIFY(d.isVisible());
    QCOMPARE(d.mTipoDeDireccion->count(), 3);
    QCOMPARE(d.mProvincia->count(), 24);
    QCOMPARE(d.mTipoDeDireccion->currentText(), QStringLiteral("Comercial"));
    QCOMPARE(d.mPais->text(), QStringLiteral("Argentina"));

    QTest::keyClick(d.FlatButton1, Qt::Key_Return);
    QVERIFY(!d.isVisible());
}

void TestDialogoDireccion::guardaLoEscritoEntreUsos()
{
    TfDireccion &d = *m_dialogo;
    mostrar();
    // Entering a field selects its text, so typing replaces a preset.
    QTest::keyClick(conFoco(), Qt::Key_Return);
    QTest::keyClicks(conFoco(), QStringLiteral("Rivadavia"));
    QTest::keyClick(conFoco(), Qt::Key_Return);
    QTest::keyClicks(conFoco(), QStringLiteral("2450"));
    QTest::keyClick(conFoco(), Qt::Key_Return);
    QTest::keyClicks(conFoco(), QStringLiteral("3 A"));
    QTest::keyClick(conFoco(), Qt::Key_Return);
    QTest::keyClicks(conFoco(), QStringLiteral("7000"));
    QTest::keyClick(conFoco(), Qt::Key_Tab);
    QTest::keyClicks(conFoco(), QString(60, QLatin1Char('x')));
    QTest::keyClick(conFoco(), Qt::Key_Return);
    QTest::keyClicks(conFoco(), QStringLiteral("Provincia Inventada"));
    QTest::keyClick(conFoco(), Qt::Key_Return);
    QCOMPARE(conFoco(), d.mPais);
    d.FlatButton1->click();
    QVERIFY(!d.isVisible());

    auto comprobar = [&] {
        QCOMPARE(d.mTipoDeDireccion->currentText(), QStringLiteral("Comercial"));
        QCOMPARE(d.mCalle->text(), QStringLiteral("Rivadavia"));
        QCOMPARE(d.mNro->text(), QStringLiteral("2450"));
        QCOMPARE(d.mPisoDpto->text(), QStringLiteral("3 A"));
        QCOMPARE(d.mCP->text(), QStringLiteral("7000"));
        // The address columns hold 50 characters.
        QCOMPARE(d.mLocalidad->text(), QString(50, QLatin1Char('x')));
        QCOMPARE(d.mProvincia->currentText(), QStringLiteral("Provincia Inventada"));
        QCOMPARE(d.mProvincia->findText(QStringLiteral("Provincia Inventada")), -1);
        QCOMPARE(d.mPais->text(), QStringLiteral("Argentina"));
    };
    comprobar();
    if (QTest::currentTestFailed())
        return;
    // The caller reads the same address as a value, each field in its place.
    const DireccionCliente leida = d.Direccion();
    QCOMPARE((QStringList{leida.tipo, leida.calle, leida.nro, leida.pisoDpto, leida.cp, leida.localidad,
                          leida.provincia, leida.pais}),
             (QStringList{QStringLiteral("Comercial"), QStringLiteral("Rivadavia"), QStringLiteral("2450"),
                          QStringLiteral("3 A"), QStringLiteral("7000"), QString(50, QLatin1Char('x')),
                          QStringLiteral("Provincia Inventada"), QStringLiteral("Argentina")}));

    // Shown again for the same customer: everything typed is still there.
    mostrar();
    comprobar();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(d.mProvincia->count(), 24);
    QCOMPARE(conFoco(), d.mTipoDeDireccion);
    QTest::keyClick(conFoco(), Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    comprobar();

    // The next voucher writes the presets again and the dialog shows them.
    ponerValoresIniciales();
    mostrar();
    QCOMPARE(d.mCalle->text(), QString());
    QCOMPARE(d.mLocalidad->text(), QStringLiteral("Mar del Plata"));
    QCOMPARE(d.mProvincia->currentText(), QStringLiteral("Buenos Aires"));
    QCOMPARE(d.mProvincia->currentIndex(), 0);
}

void TestDialogoDireccion::listasLeidasEnCadaMuestra()
{
    TfDireccion &d = *m_dialogo;
    mostrar();
    QCOMPARE(d.mTipoDeDireccion->count(), 3);
    d.FlatButton1->click();

    m_db->exec(QStringLiteral("UPDATE LISTAS SET ITEMS = 'Deposito' || ASCII_CHAR(10) || 'Particular'"
                              " WHERE LISTA = 'Tipos de direcciones'"));
    m_db->exec(QStringLiteral("DELETE FROM LISTAS WHERE LISTA = 'Provincias'"));
    mostrar();
    QCOMPARE(d.mTipoDeDireccion->count(), 2);
    QCOMPARE(d.mTipoDeDireccion->itemText(0), QStringLiteral("Deposito"));
    // A preset missing from the list stays as it was.
    QCOMPARE(d.mTipoDeDireccion->currentText(), QStringLiteral("Comercial"));
    // A list that no longer exists leaves no entries, and typing still works.
    QCOMPARE(d.mProvincia->count(), 0);
    QCOMPARE(d.mProvincia->currentText(), QStringLiteral("Buenos Aires"));
    d.mProvincia->setFocus();
    QTest::keyClick(d.mProvincia, Qt::Key_End);
    QTest::keyClicks(d.mProvincia, QStringLiteral(" Sur"));
    QCOMPARE(d.mProvincia->currentText(), QStringLiteral("Buenos Aires Sur"));
}

FACTURACION_TEST_MAIN(TestDialogoDireccion)
#include "tst_dialogo_direccion.moc"
