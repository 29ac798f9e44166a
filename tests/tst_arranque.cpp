// Start-up of a program: title, the long-lived objects, errors that reach the event loop.
#include "Aplicacion.h"
#include "FormSet.h"
#include "MessageBoxWatcher.h"
#include "TBuscarCliente.h"
#include "TBuscaStock.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TfDireccion.h"
#include "TfFacturacion.h"
#include "TFGrabando.h"
#include "TFImpresoras.h"
#include "TfVendedores.h"
#include "TitleBand.h"
#include "TmFacturacion.h"

#include <QPushButton>
#include <QTimer>

using Vantero::TfFacturacion;

// The first test builds a whole program and runs its event loop; the second needs only the
// application object, which lives across both.
class TestArranque : public QObject
{
    Q_OBJECT
private slots:
    void tituloYObjetos();
    void errorQueLlegaAlBucle();
};

void TestArranque::tituloYObjetos()
{
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Facturacion"));
    TestDatabase db;
    QVERIFY(db.isValid());
    TfFacturacion ventana;
    auto datos = db.connect();
    {
        // The dialogs are reached through global pointers that are set while this FormSet lives.
        // The inner block ends its life before the window and the database go, and the check after
        // the block sees a pointer back at null.
        FormSet dialogos;
        for (QWidget *dialogo : std::initializer_list<QWidget *>{BuscarCliente, BuscaStock, FImpresoras,
                                                                 fDireccion, fVendedores, FGrabando}) {
            QVERIFY(dialogo);
            QVERIFY(!dialogo->isVisible());
        }
        ventana.show();
        QCOMPARE(ventana.windowTitle(), QStringLiteral("EMPRESA DE PRUEBA S.A. - Facturacion"));
        QCOMPARE(ventana.titulo()->title(), ventana.windowTitle());
        QCOMPARE(ventana.size(), QSize(712, 544));

        // Closing the main window ends the program even though the dialogs exist.
        auto *cerrar = ventana.findChild<QPushButton *>(QStringLiteral("Cerrar"));
        QVERIFY(cerrar);
        // Tells the two ways out of the loop apart: the window's closing leaves it false, while
        // the ten-second limit sets it and quits, so a program that does not end fails the test
        // instead of hanging it.
        bool vencido = false;
        // Queued rather than clicked at once, because a quit requested before exec() runs would be
        // lost.
        QTimer::singleShot(0, cerrar, &QPushButton::click);
        QTimer::singleShot(10000, qApp, [&vencido] {
            vencido = true;
            QCoreApplication::quit();
        });
        QApplication::exec();
        QVERIFY(!vencido);
        QVERIFY(!ventana.isVisible());
    }
    QVERIFY(BuscarCliente == nullptr);
}

namespace {
// Stands for a handler that fails: the exception leaves event() and travels up into the code that
// dispatches events.
class Lanzador : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("falla de prueba");
        return QObject::event(e);
    }
};
} // namespace

void TestArranque::errorQueLlegaAlBucle()
{
    MessageBoxWatcher cajas;
    Lanzador lanzador;
    QCoreApplication::postEvent(&lanzador, new QEvent(QEvent::User));
    // The posted event is delivered by the event loop this macro runs while it waits, so the
    // watcher has to exist before it.
    QTRY_COMPARE(cajas.texts().size(), 1);
    QCOMPARE(cajas.texts().first(), QStringLiteral("falla de prueba"));
    QCOMPARE(cajas.captions().first(), QStringLiteral("Facturacion"));
}

FACTURACION_TEST_MAIN(TestArranque)
#include "tst_arranque.moc"
