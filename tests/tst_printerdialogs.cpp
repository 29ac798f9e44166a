// The printer assignment with three installed printers over Impresoras.ini, and
// the print confirmation's results.
#include "Aplicacion.h"
#include "FlatButton.h"
#include "InstalledPrinters.h"
#include "MessageBoxWatcher.h"
#include "Plataforma.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "TFImpresoras.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

// Reads the raw bytes, line endings included. A file that can't be opened gives the marker <no
// existe>, so a missing file compares differently from an empty one.
QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<no existe>");
}

void escribir(const QString &ruta, const QByteArray &contenido)
{
    QFile archivo(ruta);
    // A failed QVERIFY returns from this helper only. The calling test function runs on, though
    // the test is already marked as failed.
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

// Gives the row of the first selected item, or -1 when nothing is selected. It goes by the
// selection and not by the current row, since a list can have a current item that isn't selected.
int seleccionada(const QListWidget *lista)
{
    const QList<QListWidgetItem *> elegidas = lista->selectedItems();
    return elegidas.isEmpty() ? -1 : lista->row(elegidas.first());
}

// Runs the dialog modally while the test drives it. exec() blocks the caller, so the input has to
// be queued beforehand and is delivered by the dialog's own event loop. Returns the dialog's
// result code.
template <class Teclas> int ejecutar(QDialog &dialogo, Teclas teclas)
{
    QTimer::singleShot(0, &dialogo, teclas);
    // Keeps a dialog that nobody closes from hanging the run: after five seconds it ends with -99,
    // which matches no expected result, so the caller's comparison fails. The dialog is the
    // timer's context object, so the timer never fires on a destroyed dialog.
    QTimer::singleShot(5000, &dialogo, [&dialogo] {
        if (dialogo.isVisible())
            dialogo.done(-99);
    });
    return dialogo.exec();
}

} // namespace

class TestPrinterDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asignacion_data();
    void asignacion();
    void archivoQueNoSePuedeEscribir();
    void confirmacion_data();
    void confirmacion();

private:
    // Made anew in init() and released in cleanup(), which Qt Test runs around each data row, so a
    // file written by one row isn't left for the next.
    std::unique_ptr<TestDatabase> m_db;
};

void TestPrinterDialogs::init()
{
    // The folder of the settings file is the fixture's temporary folder.
    m_db = std::make_unique<TestDatabase>();
    // Three names make 0 to 2 the valid rows in both lists, whatever printers the machine has. The
    // data rows below count on this order.
    InstalledPrinters::setFixed(
        QStringList{QStringLiteral("Epson LX-300"), QStringLiteral("Epson FX-890"), QStringLiteral("PDF")},
        QStringLiteral("PDF"));
}

void TestPrinterDialogs::cleanup()
{
    InstalledPrinters::setFixed(std::nullopt);
    m_db.reset();
}

void TestPrinterDialogs::asignacion_data()
{
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("mostradaA");
    QTest::addColumn<int>("mostradaB");
    QTest::addColumn<QByteArray>("despues");

    const QByteArray otraSeccion = "[Otra]\r\nClave=valor\r\n";
    // With three printers, 5 points past the last row. The dialog shows no selection for A, and
    // confirming replaces the 5 with -1 while B keeps its 1.
    QTest::newRow("A fuera de la lista: nada elegido, se escribe -1")
        << QByteArray("[ImpresorasFacturas]\r\nA=5\r\nB=1\r\n") << "confirma" << -1 << 1
        << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nB=1\r\n");
    QTest::newRow("confirmar sin tocar escribe lo leído")
        << QByteArray(otraSeccion + "[ImpresorasFacturas]\r\nA=2\r\nB=0\r\n") << "confirma" << 2 << 0
        << QByteArray(otraSeccion + "[ImpresorasFacturas]\r\nA=2\r\nB=0\r\n");
    // A default QByteArray is null, which tells asignacion() to write no file at all. An empty but
    // non-null value would create an empty file.
    QTest::newRow("sin archivo: nada elegido, confirmar lo crea")
        << QByteArray() << "confirma" << -1 << -1 << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nB=-1\r\n");
    // Text where a row number belongs is treated like no selection: Epson is shown as -1 and
    // written back as -1.
    QTest::newRow("valor que no es un número")
        << QByteArray("[ImpresorasFacturas]\r\nA=Epson\r\nB=-1\r\n") << "confirma" << -1 << -1
        << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nB=-1\r\n");
    QTest::newRow("cambiar con flechas y confirmar")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n") << "cambia y confirma" << 0 << 1
        << QByteArray("[ImpresorasFacturas]\r\nA=1\r\nB=1\r\n");
    // The text or graphic mode of each printer, below the assignment, stays as it was.
    const QByteArray modos = "[ModoImpresoras]\r\nMatriz=Texto\r\n";
    QTest::newRow("cambiar conserva el modo de las impresoras")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n" + modos) << "cambia y confirma" << 0 << 1
        << QByteArray("[ImpresorasFacturas]\r\nA=1\r\nB=1\r\n" + modos);
    QTest::newRow("Abandona tras cambiar no toca el archivo")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n") << "cambia y abandona" << 0 << 1
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n");
    QTest::newRow("Escape tras cambiar no toca el archivo")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n") << "cambia y escape" << 0 << 1
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n");
}

// Each row writes the starting file, opens the dialog, checks what it shows, acts as the words of
// accion say, then compares the file byte for byte. The beginning of accion decides whether the
// selection moves, its end how the dialog is closed.
void TestPrinterDialogs::asignacion()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, accion);
    QFETCH(int, mostradaA);
    QFETCH(int, mostradaB);
    QFETCH(QByteArray, despues);
    const QString ruta = TFImpresoras::Archivo();
    // Checked before anything is written: a mismatch ends the test here, so no other
    // Impresoras.ini is overwritten.
    QCOMPARE(ruta, QDir(m_db->folder()).filePath(QStringLiteral("Impresoras.ini")));
    if (!antes.isNull())
        escribir(ruta, antes);

    TFImpresoras dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Seleccion de impresoras"));
    QCOMPARE(dialogo.ListBox1->count(), 3);
    QCOMPARE(dialogo.ListBox2->item(2)->text(), QStringLiteral("PDF"));
    QCOMPARE(seleccionada(dialogo.ListBox1), mostradaA);
    QCOMPARE(seleccionada(dialogo.ListBox2), mostradaB);

    if (accion.startsWith(QLatin1String("cambia"))) {
        QCOMPARE(dialogo.focusWidget(), dialogo.ListBox1);
        QTest::keyClick(dialogo.ListBox1, Qt::Key_Down);
        // Down moves one row, from 0 to 1 in the rows that change the selection. A starting row of
        // 2 would have nothing below it.
        QCOMPARE(seleccionada(dialogo.ListBox1), mostradaA + 1);
    }
    if (accion.endsWith(QLatin1String("confirma")))
        QTest::mouseClick(dialogo.FlatButton1, Qt::LeftButton);
    else if (accion.endsWith(QLatin1String("abandona")))
        QTest::mouseClick(dialogo.FlatButton2, Qt::LeftButton);
    else
        QTest::keyClick(dialogo.ListBox1, Qt::Key_Escape);
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(leer(ruta), despues.isNull() ? QByteArray("<no existe>") : despues);

    // Shown again, the dialog reads the file afresh.
    dialogo.show();
    // After a confirmed change the file holds A=1, so row 1 is shown. After a cancelled one, the
    // row 1 chosen on screen must be gone and row 0 back.
    const int elegidaA = seleccionada(dialogo.ListBox1);
    QCOMPARE(elegidaA, accion == QLatin1String("cambia y confirma") ? 1 : mostradaA);
}

void TestPrinterDialogs::archivoQueNoSePuedeEscribir()
{
    // A folder that does not exist cannot take the file, whoever runs the test.
    Plataforma::fijarCarpetaSistema(QDir(m_db->folder()).filePath(QStringLiteral("no-existe")));
    const QString ruta = TFImpresoras::Archivo();
    // Has to exist before the click, as the message box appears while the click is being handled.
    MessageBoxWatcher mensajes;
    TFImpresoras dialogo;
    dialogo.show();
    dialogo.ListBox2->setCurrentRow(2);
    QTest::mouseClick(dialogo.FlatButton1, Qt::LeftButton);

    QCOMPARE(mensajes.texts(),
             QStringList{QStringLiteral("No se pudo guardar la asignacion de impresoras.\n"
                                        "No se puede escribir el archivo %1: la carpeta no existe")
                             .arg(ruta)});
    QCOMPARE(mensajes.captions(), QStringList{QStringLiteral("Facturacion")});
    QVERIFY(dialogo.isVisible());
    // The failed save leaves the choice on screen, so the user can try again without choosing
    // anew.
    QCOMPARE(seleccionada(dialogo.ListBox2), 2);
    QVERIFY(!QFile::exists(ruta));

    QTest::mouseClick(dialogo.FlatButton2, Qt::LeftButton);
    QVERIFY(!dialogo.isVisible());
    // Still one message: leaving through the second button doesn't try to save again.
    QCOMPARE(mensajes.texts().size(), 1);
}

void TestPrinterDialogs::confirmacion_data()
{
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("resultado");
    QTest::newRow("clic en Confirma") << "confirma" << 1;
    QTest::newRow("Enter") << "enter" << 1;
    // Only "Confirma" takes the focus: Tab leaves it there.
    QTest::newRow("Tab y Enter") << "tab" << 1;
    QTest::newRow("clic en Abandona") << "abandona" << -1;
    // A plain QDialog ends with 0 on Escape. Here the expected result is -1, the same as for the
    // Abandona button.
    QTest::newRow("Escape") << "escape" << -1;
}

void TestPrinterDialogs::confirmacion()
{
    QFETCH(QString, accion);
    QFETCH(int, resultado);
    TFGrabando dialogo;
    dialogo.FlatPanel1->setText(QStringLiteral("A 0001-00000042"));
    QCOMPARE(dialogo.FlatButton1->text(), QStringLiteral("Confirma"));
    QCOMPARE(dialogo.FlatButton2->text(), QStringLiteral("Abandona"));
    QCOMPARE(dialogo.FlatButton2->focusPolicy(), Qt::NoFocus);

    // A failed QCOMPARE inside the lambda leaves only the lambda, with the dialog still open; the
    // time limit in ejecutar() then closes it.
    const int obtenido = ejecutar(dialogo, [&] {
        QCOMPARE(dialogo.focusWidget(), dialogo.FlatButton1);
        QWidget *foco = dialogo.focusWidget();
        if (accion == QLatin1String("confirma"))
            QTest::mouseClick(dialogo.FlatButton1, Qt::LeftButton);
        else if (accion == QLatin1String("abandona"))
            QTest::mouseClick(dialogo.FlatButton2, Qt::LeftButton);
        else if (accion == QLatin1String("escape"))
            QTest::keyClick(foco, Qt::Key_Escape);
        else {
            if (accion == QLatin1String("tab"))
                QTest::keyClick(foco, Qt::Key_Tab);
            // Checked again after the optional Tab, so Return is known to reach Confirma.
            QCOMPARE(dialogo.focusWidget(), dialogo.FlatButton1);
            QTest::keyClick(dialogo.focusWidget(), Qt::Key_Return);
        }
    });
    QCOMPARE(obtenido, resultado);
    QVERIFY(!dialogo.isVisible());
    // The number stays until the next voucher replaces it.
    QCOMPARE(dialogo.FlatPanel1->text(), QStringLiteral("A 0001-00000042"));
}

FACTURACION_TEST_MAIN(TestPrinterDialogs)
#include "tst_printerdialogs.moc"
