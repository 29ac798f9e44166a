// The printer assignment with three installed printers over Impresoras.ini (by
// position and name, and whether each printer takes text), and the print
// confirmation's results.
#include "Aplicacion.h"
#include "FlatButton.h"
#include "InstalledPrinters.h"
#include "MessageBoxWatcher.h"
#include "Plataforma.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "TFImpresoras.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

namespace {

// The marker keeps a file that cannot be opened apart from one that is empty, which would
// otherwise both read as an empty array.
QByteArray leer(const QString &ruta)
{
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray("<no existe>");
}

// The file is opened in binary mode, so \r\n is stored as written, and it is closed on leaving the
// function, before the dialog reads it. A QVERIFY that fails here marks the test as failed but
// returns from this helper alone.
void escribir(const QString &ruta, const QByteArray &contenido)
{
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
}

// Looks at the selection and not at the current row, because a list can have a current item that
// is not selected. -1 stands for nothing chosen, the same value the settings file uses.
int seleccionada(const QListWidget *lista)
{
    const QList<QListWidgetItem *> elegidas = lista->selectedItems();
    return elegidas.isEmpty() ? -1 : lista->row(elegidas.first());
}

// The keys wait for exec() to start its loop. The second timer ends a dialog still open after five
// seconds with -99, which is neither of the results expected.
template <class Teclas> int ejecutar(QDialog &dialogo, Teclas teclas)
{
    QTimer::singleShot(0, &dialogo, teclas);
    QTimer::singleShot(5000, &dialogo, [&dialogo] {
        if (dialogo.isVisible())
            dialogo.done(-99);
    });
    return dialogo.exec();
}

} // namespace

class TestDialogosImpresora : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void asignacion_data();
    void asignacion();
    void impresoraDeTexto_data();
    void impresoraDeTexto();
    void archivoQueNoSePuedeEscribir();
    void confirmacion_data();
    void confirmacion();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestDialogosImpresora::init()
{
    // The folder of the settings file is the fixture's temporary folder.
    m_db = std::make_unique<TestDatabase>();
    // Fixes the printers so that positions do not depend on the machine: 0 is Epson LX-300, 1 is
    // Epson FX-890 and 2 is PDF, also the default.
    InstalledPrinters::setFixed(
        QStringList{QStringLiteral("Epson LX-300"), QStringLiteral("Epson FX-890"), QStringLiteral("PDF")},
        QStringLiteral("PDF"));
}

// The printer list is set through a static call and would outlive the test, so it is given back
// here and not left to the destructor.
void TestDialogosImpresora::cleanup()
{
    InstalledPrinters::setFixed(std::nullopt);
    m_db.reset();
}

void TestDialogosImpresora::asignacion_data()
{
    // A null array here means that the file is not created at all, which is not the same as an
    // empty file.
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("mostradaA");
    QTest::addColumn<int>("mostradaB");
    QTest::addColumn<QString>("aviso"); // part of the notice shown, empty: none shown
    QTest::addColumn<QByteArray>("despues");

    // Stands before the section the dialog writes, to check that what it does not own comes
    // through unchanged and in place.
    const QByteArray otraSeccion = "[Otra]\r\nClave=valor\r\n";
    // Three printers take positions 0 to 2, so 5 points at none of them. Letter A shows nothing
    // and is saved as -1 with an empty name, while B=1 gains the name Epson FX-890.
    QTest::newRow("A fuera de la lista: nada elegido, se escribe -1")
        << QByteArray("[ImpresorasFacturas]\r\nA=5\r\nB=1\r\n") << "confirma" << -1 << 1 << QString()
        << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nB=1\r\nNombreA=\r\nNombreB=Epson FX-890\r\n");
    QTest::newRow("confirmar sin tocar escribe lo leído, con los nombres")
        << QByteArray(otraSeccion + "[ImpresorasFacturas]\r\nA=2\r\nB=0\r\n") << "confirma" << 2 << 0
        << QString()
        << QByteArray(otraSeccion +
                      "[ImpresorasFacturas]\r\nA=2\r\nB=0\r\nNombreA=PDF\r\nNombreB=Epson LX-300\r\n");
    // The order of the keys differs from the other rows. In a new file they come as written: A,
    // its name, B, its name. Where A and B already exist they are replaced in place and the names
    // go after them.
    QTest::newRow("sin archivo: nada elegido, confirmar lo crea")
        << QByteArray() << "confirma" << -1 << -1 << QString()
        << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nNombreA=\r\nB=-1\r\nNombreB=\r\n");
    // Text where a position should be counts as nothing chosen. Taken as 0 it would silently
    // assign the first printer.
    QTest::newRow("valor que no es un número")
        << QByteArray("[ImpresorasFacturas]\r\nA=Epson\r\nB=-1\r\n") << "confirma" << -1 << -1 << QString()
        << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nB=-1\r\nNombreA=\r\nNombreB=\r\n");
    // Down takes letter A from position 0 to 1, the printer B already has; the two letters may
    // share one.
    QTest::newRow("cambiar con flechas y confirmar")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n") << "cambia y confirma" << 0 << 1 << QString()
        << QByteArray(
               "[ImpresorasFacturas]\r\nA=1\r\nB=1\r\nNombreA=Epson FX-890\r\nNombreB=Epson FX-890\r\n");
    // The text or graphic mode of each printer, below the assignment, stays as it was.
    const QByteArray modos = "[ModoImpresoras]\r\nMatriz=Texto\r\n";
    // The new name keys have to go at the end of their own section. Appended at the end of the
    // file they would fall under ModoImpresoras.
    QTest::newRow("cambiar conserva el modo de las impresoras")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n" + modos) << "cambia y confirma" << 0 << 1
        << QString()
        << QByteArray(
               "[ImpresorasFacturas]\r\nA=1\r\nB=1\r\nNombreA=Epson FX-890\r\nNombreB=Epson FX-890\r\n" +
               modos);
    QTest::newRow("Abandona tras cambiar no toca el archivo")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n") << "cambia y abandona" << 0 << 1 << QString()
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n");
    QTest::newRow("Escape tras cambiar no toca el archivo")
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n") << "cambia y escape" << 0 << 1 << QString()
        << QByteArray("[ImpresorasFacturas]\r\nA=0\r\nB=1\r\n");
    // A printer added before the one chosen moved it: the name wins and the operator reads so.
    QTest::newRow("el nombre manda sobre la posicion")
        << QByteArray("[ImpresorasFacturas]\r\nA=1\r\nB=0\r\nNombreA=PDF\r\nNombreB=Epson LX-300\r\n")
        << "confirma" << 2 << 0
        << "La impresora PDF, asignada a las facturas A, ya no esta en la posicion 1 de la lista de "
           "impresoras sino en la 2"
        << QByteArray("[ImpresorasFacturas]\r\nA=2\r\nB=0\r\nNombreA=PDF\r\nNombreB=Epson LX-300\r\n");
    // Position 1 does exist and holds Epson FX-890, but the name saved is another printer's. The
    // letter is left without a printer so that its invoices do not go to the wrong one.
    QTest::newRow("la impresora nombrada ya no esta: nada elegido")
        << QByteArray(
               "[ImpresorasFacturas]\r\nA=1\r\nB=0\r\nNombreA=Epson LQ-590\r\nNombreB=Epson LX-300\r\n")
        << "confirma" << -1 << 0 << "La impresora Epson LQ-590, asignada a las facturas A, no esta instalada."
        << QByteArray("[ImpresorasFacturas]\r\nA=-1\r\nB=0\r\nNombreA=\r\nNombreB=Epson LX-300\r\n");
}

void TestDialogosImpresora::asignacion()
{
    QFETCH(QByteArray, antes);
    QFETCH(QString, accion);
    QFETCH(int, mostradaA);
    QFETCH(int, mostradaB);
    QFETCH(QString, aviso);
    QFETCH(QByteArray, despues);
    const QString ruta = TFImpresoras::Archivo();
    // Checked before anything is written, so that the test works on the file in its temporary
    // folder.
    QCOMPARE(ruta, QDir(m_db->folder()).filePath(QStringLiteral("Impresoras.ini")));
    if (!antes.isNull())
        escribir(ruta, antes);

    TFImpresoras dialogo;
    dialogo.show();
    // Focus and key presses need an active window, so the test waits for it before reading the
    // focus or typing.
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    QCOMPARE(dialogo.windowTitle(), QStringLiteral("Seleccion de impresoras"));
    QCOMPARE(dialogo.ListBox1->count(), 3);
    QCOMPARE(dialogo.ListBox2->item(2)->text(), QStringLiteral("PDF"));
    QCOMPARE(seleccionada(dialogo.ListBox1), mostradaA);
    QCOMPARE(seleccionada(dialogo.ListBox2), mostradaB);
    QCOMPARE(dialogo.Aviso->isVisible(), !aviso.isEmpty());
    // With no notice expected the text looked for is empty, and contains() holds for that whatever
    // the label says. In those rows it is the visibility check above that counts.
    QVERIFY2(dialogo.Aviso->text().contains(aviso), qPrintable(dialogo.Aviso->text()));
    // Told at start-up as well.
    QVERIFY2(TFImpresoras::Revisar().contains(aviso), qPrintable(TFImpresoras::Revisar()));

    // The action is read in two parts: how it begins tells whether the choice is changed, and how
    // it ends tells which way the dialog is left. "cambia y escape" matches neither ending below
    // and goes to the Escape branch.
    if (accion.startsWith(QLatin1String("cambia"))) {
        QCOMPARE(dialogo.focusWidget(), dialogo.ListBox1);
        QTest::keyClick(dialogo.ListBox1, Qt::Key_Down);
        QCOMPARE(seleccionada(dialogo.ListBox1), mostradaA + 1);
    }
    if (accion.endsWith(QLatin1String("confirma")))
        QTest::mouseClick(dialogo.FlatButton1, Qt::LeftButton);
    else if (accion.endsWith(QLatin1String("abandona")))
        QTest::mouseClick(dialogo.FlatButton2, Qt::LeftButton);
    else
        QTest::keyClick(dialogo.ListBox1, Qt::Key_Escape);
    QVERIFY(!dialogo.isVisible());
    // Compares the whole file byte by byte, so order, line ends and the sections the dialog does
    // not own are covered at once.
    QCOMPARE(leer(ruta), despues.isNull() ? QByteArray("<no existe>") : despues);

    // Shown again, the dialog reads the file afresh.
    dialogo.show();
    const int elegidaA = seleccionada(dialogo.ListBox1);
    // A change that was confirmed shows 1. One that was abandoned shows the position from before,
    // which proves that the list was filled again from the file and did not keep the row left by
    // the arrow.
    QCOMPARE(elegidaA, accion == QLatin1String("cambia y confirma") ? 1 : mostradaA);
    // Confirming saves a position and a name that agree, so there is nothing left to tell the
    // operator on the next showing.
    QCOMPARE(dialogo.Aviso->isVisible(), !aviso.isEmpty() && !accion.endsWith(QLatin1String("confirma")));
}

// Whether a printer is a text printer, by keys: Tab from the letter's printer to its
// box, Space to change it. A queue without a driver starts as text without being marked.
void TestDialogosImpresora::impresoraDeTexto_data()
{
    QTest::addColumn<QByteArray>("modos"); // section ModoImpresoras before
    QTest::addColumn<QStringList>("sinDriver");
    QTest::addColumn<int>("b"); // printer of letter B; A is Epson LX-300
    QTest::addColumn<bool>("marcada");
    QTest::addColumn<bool>("cambiar");
    QTest::addColumn<QByteArray>("modosDespues");

    const QStringList ninguna;
    const QStringList lx300{QStringLiteral("Epson LX-300")};
    QTest::newRow("marcar como texto") << QByteArray() << ninguna << 1 << false << true
                                       << QByteArray("[ModoImpresoras]\r\nEpson LX-300=Texto\r\n");
    // The mode is read without regard to case: "texto" marks the box. Taking the mark off writes
    // Grafico and does not delete the line.
    QTest::newRow("quitar la marca de texto")
        << QByteArray("[ModoImpresoras]\r\nEpson LX-300=texto\r\n") << ninguna << 1 << true << true
        << QByteArray("[ModoImpresoras]\r\nEpson LX-300=Grafico\r\n");
    // The box is checked because of the missing driver, not because of the file. Confirming
    // without touching it must not turn that default into a saved setting, so no section is
    // written.
    QTest::newRow("cola sin driver: texto sin marca")
        << QByteArray() << lx300 << 1 << true << false << QByteArray();
    // Here Grafico has to be saved: with no line in the file the queue would come up as text
    // again.
    QTest::newRow("cola sin driver pasada a grafica")
        << QByteArray() << lx300 << 1 << true << true
        << QByteArray("[ModoImpresoras]\r\nEpson LX-300=Grafico\r\n");
    // A mode saved in the file wins over the default for a queue without a driver.
    QTest::newRow("cola sin driver marcada grafica")
        << QByteArray("[ModoImpresoras]\r\nEpson LX-300=Grafico\r\n") << lx300 << 1 << false << false
        << QByteArray("[ModoImpresoras]\r\nEpson LX-300=Grafico\r\n");
    // Both letters point at one printer, so a single line is expected and not one for each letter.
    QTest::newRow("la misma impresora en A y B") << QByteArray() << ninguna << 0 << false << true
                                                 << QByteArray("[ModoImpresoras]\r\nEpson LX-300=Texto\r\n");
}

void TestDialogosImpresora::impresoraDeTexto()
{
    QFETCH(QByteArray, modos);
    QFETCH(QStringList, sinDriver);
    QFETCH(int, b);
    QFETCH(bool, marcada);
    QFETCH(bool, cambiar);
    QFETCH(QByteArray, modosDespues);
    // Same three printers as in init, now with the queues that have no driver. It has to be set
    // before the dialog is built and shown.
    InstalledPrinters::setFixed(
        QStringList{QStringLiteral("Epson LX-300"), QStringLiteral("Epson FX-890"), QStringLiteral("PDF")},
        QStringLiteral("PDF"), sinDriver);
    // Positions and names already agree, so confirming must give back this section unchanged and
    // the final comparison can reuse it as it is.
    const QByteArray asignacion =
        QStringLiteral("[ImpresorasFacturas]\r\nA=0\r\nB=%1\r\nNombreA=Epson LX-300\r\nNombreB=%2\r\n")
            .arg(b)
            .arg(b == 0 ? QStringLiteral("Epson LX-300") : QStringLiteral("Epson FX-890"))
            .toUtf8();
    const QString ruta = TFImpresoras::Archivo();
    escribir(ruta, asignacion + modos);

    TFImpresoras dialogo;
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    QCOMPARE(dialogo.TextoA->isChecked(), marcada);
    // B shows the mark only when it has the same printer as A. With b = 1 its printer is Epson
    // FX-890, which no row marks as text.
    QCOMPARE(dialogo.TextoB->isChecked(), b == 0 && marcada);
    QCOMPARE(dialogo.focusWidget(), dialogo.ListBox1);
    // Follows the whole Tab path, list A, box A, list B, box B, so an operator can reach both
    // boxes without the mouse.
    QTest::keyClick(dialogo.ListBox1, Qt::Key_Tab);
    QCOMPARE(dialogo.focusWidget(), dialogo.TextoA);
    if (cambiar) {
        QTest::keyClick(dialogo.TextoA, Qt::Key_Space);
        QCOMPARE(dialogo.TextoA->isChecked(), !marcada);
        // The mode is the printer's, whichever letter shows it.
        QCOMPARE(dialogo.TextoB->isChecked(), b == 0 && !marcada);
    }
    QTest::keyClick(dialogo.TextoA, Qt::Key_Tab);
    QCOMPARE(dialogo.focusWidget(), dialogo.ListBox2);
    QTest::keyClick(dialogo.ListBox2, Qt::Key_Tab);
    QCOMPARE(dialogo.focusWidget(), dialogo.TextoB);
    QTest::mouseClick(dialogo.FlatButton1, Qt::LeftButton);
    QVERIFY(!dialogo.isVisible());
    QCOMPARE(leer(ruta), asignacion + modosDespues);

    // Nothing chosen: nothing to mark.
    dialogo.show();
    // Both the current row and the selection are cleared, so that nothing is left for the box to
    // refer to. It must then be disabled and also lose its mark, or it would show the mode of a
    // printer no longer chosen.
    dialogo.ListBox1->setCurrentRow(-1);
    dialogo.ListBox1->clearSelection();
    QVERIFY(!dialogo.TextoA->isEnabled());
    QVERIFY(!dialogo.TextoA->isChecked());
}

void TestDialogosImpresora::archivoQueNoSePuedeEscribir()
{
    // A folder that does not exist cannot take the file, whoever runs the test.
    Plataforma::fijarCarpetaSistema(QDir(m_db->folder()).filePath(QStringLiteral("no-existe")));
    // Asked for after the folder is changed, so it is the path the dialog will try, and the one
    // the message has to name.
    const QString ruta = TFImpresoras::Archivo();
    // Has to exist before the click, since the message box appears while the click is being
    // handled; what it collected is read afterwards.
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
    // A failed save leaves the dialog open with the choice intact, so the operator does not have
    // to pick the printer again.
    QVERIFY(dialogo.isVisible());
    QCOMPARE(seleccionada(dialogo.ListBox2), 2);
    QVERIFY(!QFile::exists(ruta));

    QTest::mouseClick(dialogo.FlatButton2, Qt::LeftButton);
    QVERIFY(!dialogo.isVisible());
    // Still one message: leaving with Abandona does not try to save and so gives no second error.
    QCOMPARE(mensajes.texts().size(), 1);
}

void TestDialogosImpresora::confirmacion_data()
{
    QTest::addColumn<QString>("accion");
    // 1 for confirming and -1 for leaving, whether by mouse or by key.
    QTest::addColumn<int>("resultado");
    QTest::newRow("clic en Confirma") << "confirma" << 1;
    QTest::newRow("Enter") << "enter" << 1;
    // Only "Confirma" takes the focus: Tab leaves it there.
    QTest::newRow("Tab y Enter") << "tab" << 1;
    QTest::newRow("clic en Abandona") << "abandona" << -1;
    QTest::newRow("Escape") << "escape" << -1;
}

void TestDialogosImpresora::confirmacion()
{
    QFETCH(QString, accion);
    QFETCH(int, resultado);
    TFGrabando dialogo;
    // The text is set from outside before the dialog runs, as a caller would do with the voucher's
    // number.
    dialogo.FlatPanel1->setText(QStringLiteral("A 0001-00000042"));
    QCOMPARE(dialogo.FlatButton1->text(), QStringLiteral("Confirma"));
    QCOMPARE(dialogo.FlatButton2->text(), QStringLiteral("Abandona"));
    QCOMPARE(dialogo.FlatButton2->focusPolicy(), Qt::NoFocus);

    // The focus is checked inside the running loop, once the dialog is shown. A check that fails
    // there leaves the lambda without closing the dialog, which then ends with -99 and fails the
    // result below as well.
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
            // Abandona refuses the focus, so Tab has nowhere else to go and Return still confirms.
            // This branch serves "enter" too, without the Tab.
            QCOMPARE(dialogo.focusWidget(), dialogo.FlatButton1);
            QTest::keyClick(dialogo.focusWidget(), Qt::Key_Return);
        }
    });
    QCOMPARE(obtenido, resultado);
    QVERIFY(!dialogo.isVisible());
    // The number stays until the next voucher replaces it.
    QCOMPARE(dialogo.FlatPanel1->text(), QStringLiteral("A 0001-00000042"));
}

// The moc output is included after the class because Q_OBJECT is used in a .cpp and not in a
// header.
FACTURACION_TEST_MAIN(TestDialogosImpresora)
#include "tst_dialogos_impresora.moc"
