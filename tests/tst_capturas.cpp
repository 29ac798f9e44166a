// Pictures of every shared dialog as the operator sees it, over the fixture
// database, saved to screenshots/ in the build folder for review.
#include "Aplicacion.h"
#include "DatasetGrid.h"
#include "InstalledPrinters.h"
#include "TBuscarCliente.h"
#include "TBuscaStock.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TfDireccion.h"
#include "TFGrabando.h"
#include "TFImpresoras.h"
#include "TfVendedores.h"
#include "TmFacturacion.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

class TestCapturas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void busquedas_data();
    void busquedas();
    void direccion();
    void impresoras();
    void confirmacion();

private:
    void guardar(QWidget *ventana, const QString &nombre);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TmFacturacion> m_datos;
    QDir m_carpeta;
};

void TestCapturas::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_datos = m_db->connect();
    m_carpeta = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots"));
    QVERIFY(m_carpeta.mkpath(QStringLiteral(".")));
}

void TestCapturas::cleanupTestCase()
{
    m_datos.reset();
    m_db.reset();
}

void TestCapturas::guardar(QWidget *ventana, const QString &nombre)
{
    QVERIFY(QTest::qWaitForWindowExposed(ventana));
    const QString ruta = m_carpeta.filePath(nombre + QStringLiteral(".png"));
    const QPixmap imagen = ventana->grab();
    QVERIFY(imagen.width() > 200 && imagen.height() > 100);
    QVERIFY(imagen.save(ruta));
}

void TestCapturas::busquedas_data()
{
    QTest::addColumn<int>("cual");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<bool>("otroOrden");
    QTest::newRow("buscar-cliente") << 0 << "ga" << false;
    QTest::newRow("buscar-articulo") << 1 << "t" << true;
    QTest::newRow("buscar-vendedor") << 2 << "p" << false;
}

void TestCapturas::busquedas()
{
    QFETCH(int, cual);
    QFETCH(QString, teclas);
    QFETCH(bool, otroOrden);
    std::unique_ptr<TBusquedaIncremental> busqueda;
    if (cual == 0)
        busqueda = std::make_unique<TBuscarCliente>();
    else if (cual == 1)
        busqueda = std::make_unique<TBuscaStock>();
    else
        busqueda = std::make_unique<TfVendedores>();
    busqueda->show();
    if (otroOrden)
        QTest::keyClick(busqueda->DBGrid1, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClicks(busqueda->DBGrid1, teclas);
    guardar(busqueda.get(), QString::fromLatin1(QTest::currentDataTag()));
}

void TestCapturas::direccion()
{
    TfDireccion dialogo;
    dialogo.mTipoDeDireccion->setEditText(QStringLiteral("Comercial"));
    dialogo.mCalle->setText(QStringLiteral("San Martín"));
    dialogo.mNro->setText(QStringLiteral("1234"));
    dialogo.mCP->setText(QStringLiteral("7600"));
    dialogo.mLocalidad->setText(QStringLiteral("Mar del Plata"));
    dialogo.mProvincia->setEditText(QStringLiteral("Buenos Aires"));
    dialogo.mPais->setText(QStringLiteral("Argentina"));
    dialogo.show();
    guardar(&dialogo, QStringLiteral("direccion"));
}

void TestCapturas::impresoras()
{
    // The dot-matrix printer of letter A has a queue without a driver: a text printer.
    InstalledPrinters::setFixed(
        QStringList{QStringLiteral("Epson LX-300"), QStringLiteral("Epson FX-890"), QStringLiteral("PDF")},
        QString(), QStringList{QStringLiteral("Epson LX-300")});
    TFImpresoras dialogo;
    dialogo.show();
    dialogo.ListBox1->setCurrentRow(0);
    dialogo.ListBox2->setCurrentRow(1);
    guardar(&dialogo, QStringLiteral("impresoras"));
    InstalledPrinters::setFixed(std::nullopt);
}

void TestCapturas::confirmacion()
{
    TFGrabando dialogo;
    dialogo.FlatPanel1->setText(QStringLiteral("A 0001-00000042"));
    dialogo.show();
    guardar(&dialogo, QStringLiteral("confirmacion"));
}

FACTURACION_TEST_MAIN(TestCapturas)
#include "tst_capturas.moc"
