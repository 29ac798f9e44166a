// Printing through a CUPS server that the test starts: a printer marked for text,
// or a queue without a driver left unmarked, gets the ESC/P page byte for byte, one
// job a copy, with no text past the form's edge; a graphic one gets one painted
// job a copy; a raw queue that is gone or refuses jobs leaves the invoice stored
// once and tells the operator why it was not printed; a queue added later does not
// take the invoices of the printer named in the assignment.
#include "Aplicacion.h"
#include "AsignacionImpresoras.h"
#include "ComprobanteDePrueba.h"
#include "CupsDePrueba.h"
#include "FacturaDePrueba.h"
#include "ImprimirComprobante.h"
#include "InstalledPrinters.h"
#include "MessageBoxWatcher.h"
#include "PlatformPrinter.h"
#include "TestMain.h"

namespace {

const QString Grafica = QStringLiteral("GRAFICA");
const QString Matriz = QStringLiteral("MATRIZ");
// Sorted before the others: added later, it moves them one position down.
const QString Agregada = QStringLiteral("AGREGADA");

// Letters A and B to the queues given, by position (and by name too when told), and
// MATRIZ marked as given ("texto" unless told otherwise; empty: unmarked).
bool asignar(const QString &carpeta, const QString &colaA, const QString &colaB,
             const QString &marcaMatriz = QStringLiteral("texto"), bool conNombres = false)
{
    const QStringList colas = InstalledPrinters::names();
    QFile ini(QDir(carpeta).filePath(QStringLiteral("Impresoras.ini")));
    if (!colas.contains(colaA) || !colas.contains(colaB) || !ini.open(QIODevice::WriteOnly))
        return false;
    QString texto = QStringLiteral("[ImpresorasFacturas]\r\nA=%1\r\nB=%2\r\n")
                        .arg(colas.indexOf(colaA))
                        .arg(colas.indexOf(colaB));
    if (conNombres)
        texto += QStringLiteral("NombreA=%1\r\nNombreB=%2\r\n").arg(colaA, colaB);
    texto += QStringLiteral("[ModoImpresoras]\r\n");
    if (!marcaMatriz.isEmpty())
        texto += QStringLiteral("%1=%2\r\n").arg(Matriz, marcaMatriz);
    return ini.write(texto.toUtf8()) > 0;
}

QByteArray formaEsperada()
{
    QFile f(QStringLiteral(FACTURACION_SOURCE_DIR "/tests/esperado/factura-completa.prn"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestImpresionCups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void textoByteABytePorCopia();
    void textoCortadoEnElBorde();
    void unTrabajoPorCopia_data();
    void unTrabajoPorCopia();
    void colaQueFalla_data();
    void colaQueFalla();
    void colaAgregadaAntes_data();
    void colaAgregadaAntes();

private:
    // An invoice B 0001-00000042 typed, confirmed and offered for printing with "Confirma";
    // the number the confirmation showed.
    QString confirmarFactura()
    {
        TfFacturacion *v = m_prueba->mostrar();
        LlenarComprobante(v);
        ProponerNumero(v);
        QString numero;
        ConfirmarComprobante(v, numero);
        return numero;
    }
    int cuenta(const QString &sql) const { return m_prueba->db.scalar(sql).toInt(); }

    std::unique_ptr<CupsDePrueba> m_cups;
    std::unique_ptr<VentanaDePrueba> m_prueba;
};

void TestImpresionCups::initTestCase()
{
    m_cups = std::make_unique<CupsDePrueba>();
    QVERIFY2(m_cups->error().isEmpty(), qPrintable(m_cups->error()));
}

void TestImpresionCups::cleanupTestCase()
{
    m_cups.reset();
}

// Each test its own queues, so that the positions are known whatever the previous test removed.
void TestImpresionCups::init()
{
    const QStringList colas = InstalledPrinters::names();
    for (const QString &cola : {Grafica, Matriz, Agregada})
        if (colas.contains(cola))
            QVERIFY(m_cups->quitarCola(cola));
    QVERIFY(m_cups->agregarCola(Grafica));
    QVERIFY(m_cups->agregarCola(Matriz));
    QTRY_VERIFY_WITH_TIMEOUT(InstalledPrinters::names().contains(Matriz), 10000);
    m_prueba = std::make_unique<VentanaDePrueba>();
    QVERIFY(m_prueba->db.isValid());
}

void TestImpresionCups::cleanup()
{
    InstalledPrinters::setFixed(std::nullopt);
    m_prueba.reset();
}

// The print routine on the system's printers, as the programs run it.
void TestImpresionCups::textoByteABytePorCopia()
{
    QVERIFY(asignar(m_prueba->db.folder(), Matriz, Grafica));
    const qsizetype antes = m_cups->trabajos().size();
    const DatosImpresion d = FacturaCompletaDePrueba();
    ImprimirComprobante(d);
    ImprimirComprobante(d);
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), antes + 2, 10000);
    const QByteArray esperada = formaEsperada();
    QVERIFY(!esperada.isEmpty());
    const QList<QByteArray> trabajos = m_cups->trabajos().mid(antes);
    for (const QByteArray &trabajo : trabajos)
        QVERIFY2(trabajo == esperada, trabajo.left(200).toHex(' ').constData());
}

// A 100-letter address from column 6 and a total of ten million at column 86 end at
// the form's last column, where an 80-column carriage would wrap them onto the next
// line: the address cut, the total whole from column 85.
void TestImpresionCups::textoCortadoEnElBorde()
{
    QVERIFY(asignar(m_prueba->db.folder(), Matriz, Grafica));
    DatosImpresion d = FacturaCompletaDePrueba();
    d.direccion = QString(90, QLatin1Char('D')) + QStringLiteral("COLUMNA 97");
    d.total = QStringLiteral("10000000,00");
    const qsizetype antes = m_cups->trabajos().size();
    ImprimirComprobante(d);
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), antes + 1, 10000);
    const QByteArray trabajo = m_cups->trabajos().at(antes);
    QVERIFY(trabajo.startsWith("\x1b@\x1b"
                               "6"));
    QVERIFY(trabajo.contains(QByteArray(QByteArray(90, 'D') + "\r\n")) && !trabajo.contains("COLUMNA"));
    const QByteArray columna85("\x1b$\xa9\x01");
    const QByteArray total = trabajo.mid(trabajo.lastIndexOf(columna85) + columna85.size());
    QCOMPARE(total, QByteArray("10000000,00\r\x0c"));
}

// An invoice confirmed in the window: two jobs on the queue of letter B, each one
// page of text commands or of painted PDF.
// An invoice confirmed in the window: two jobs on the queue of letter B, each one
// page of text commands or of painted PDF. Both queues have no driver: one left
// unmarked gets text, which is what a dot-matrix printer behind it prints.
void TestImpresionCups::unTrabajoPorCopia_data()
{
    QTest::addColumn<QString>("marca");
    QTest::addColumn<QByteArray>("comienzo");
    QTest::newRow("texto") << "texto" << QByteArray("\x1b@");
    QTest::newRow("grafica") << "Grafico" << QByteArray("%PDF");
    QTest::newRow("sin driver y sin marca") << QString() << QByteArray("\x1b@");
}

void TestImpresionCups::unTrabajoPorCopia()
{
    QFETCH(QString, marca);
    QFETCH(QByteArray, comienzo);
    QVERIFY(asignar(m_prueba->db.folder(), Grafica, Matriz, marca));
    MessageBoxWatcher cajas;
    const qsizetype antes = m_cups->trabajos().size();
    QCOMPARE(confirmarFactura(), QStringLiteral("B 0001-00000042"));
    QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), antes + 2, 10000);
    const QList<QByteArray> trabajos = m_cups->trabajos().mid(antes);
    for (const QByteArray &trabajo : trabajos) {
        QVERIFY2(trabajo.startsWith(comienzo), trabajo.left(40).toHex(' ').constData());
        if (comienzo.startsWith('\x1b'))
            QVERIFY(trabajo.contains("CLIENTE NUEVO") && trabajo.endsWith("\r\x0c"));
    }
}

// The queue of letter B: removed (the list shifts, or it is gone only from CUPS) or
// refusing jobs. The invoice is stored once, the window is cleared so it cannot be
// stored again, and the message says the invoice is stored and why it did not print.
void TestImpresionCups::colaQueFalla_data()
{
    QTest::addColumn<QString>("falla");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("quitada") << "quitada"
                             << "No hay ninguna impresora en la posicion 1 de la lista de impresoras. "
                                "Asigne las impresoras de nuevo con F10.";
    QTest::newRow("quitada tras listarla") << "lista vieja"
                                           << "La impresora MATRIZ no esta disponible.";
    QTest::newRow("no acepta trabajos") << "rechaza"
                                        << "La impresora MATRIZ no acepta trabajos.";
}

void TestImpresionCups::colaQueFalla()
{
    QFETCH(QString, falla);
    QFETCH(QString, motivo);
    QVERIFY(asignar(m_prueba->db.folder(), Grafica, Matriz));
    QCOMPARE(InstalledPrinters::names().indexOf(Matriz), 1);
    if (falla == QLatin1String("lista vieja"))
        InstalledPrinters::setFixed(InstalledPrinters::names(), Grafica);
    if (falla == QLatin1String("rechaza"))
        QVERIFY(m_cups->rechazarTrabajos(Matriz));
    else
        QVERIFY(m_cups->quitarCola(Matriz));
    MessageBoxWatcher cajas;
    const qsizetype antes = m_cups->trabajos().size();
    confirmarFactura();
    TfFacturacion *v = m_prueba->ventana.get();
    QTRY_COMPARE(
        cajas.texts(),
        QStringList{QStringLiteral("Factura B 0001-00000042 grabada. No se pudo imprimir: ") + motivo});
    QCOMPARE(m_cups->trabajos().size(), antes);
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'")),
             1);
    QCOMPARE(cuenta(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'CLIENTE NUEVO'")), 1);
    QCOMPARE(cuenta(QStringLiteral("select VALOR from CODIGOS where ID = 201")), 42);
    QVERIFY(v->Cabecera()->RazonSocial()->text().isEmpty());
    QCOMPARE(v->LineasFac->Cells(1, 1), QString());
}

// A queue added after the assignment was stored sorts before both: GRAFICA, a
// graphic printer, is now at the position stored for B. The name stored beside it
// wins: the text printer MATRIZ prints both copies and the operator reads that it
// moved; with MATRIZ gone, nothing goes to the printer now at its position.
void TestImpresionCups::colaAgregadaAntes_data()
{
    QTest::addColumn<bool>("quitarMatriz");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("la asignada se movio")
        << false
        << "La impresora MATRIZ, asignada a las facturas B, ya no esta en la posicion 1 de la lista de "
           "impresoras sino en la 2: las facturas B se imprimen en MATRIZ. Confirme las impresoras con F10 "
           "para guardar la posicion nueva.";
    QTest::newRow("la asignada ya no esta")
        << true
        << "Factura B 0001-00000042 grabada. No se pudo imprimir: La impresora MATRIZ, asignada a las "
           "facturas B, no esta instalada. Asigne las impresoras de nuevo con F10.";
}

void TestImpresionCups::colaAgregadaAntes()
{
    QFETCH(bool, quitarMatriz);
    QFETCH(QString, mensaje);
    QVERIFY(asignar(m_prueba->db.folder(), Grafica, Matriz, QStringLiteral("Texto"), true));
    // GRAFICA has no driver either: marked, it gets painted pages.
    QFile ini(QDir(m_prueba->db.folder()).filePath(QStringLiteral("Impresoras.ini")));
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("GRAFICA=Grafico\r\n");
    ini.close();
    QVERIFY(m_cups->agregarCola(Agregada));
    if (quitarMatriz)
        QVERIFY(m_cups->quitarCola(Matriz));
    QTRY_COMPARE_WITH_TIMEOUT(InstalledPrinters::names().indexOf(Grafica), 1, 10000);
    // Said when the program starts, before any invoice.
    QVERIFY2(AsignacionImpresoras().revisar().contains(
                 QStringLiteral("La impresora MATRIZ, asignada a las facturas B")),
             qPrintable(AsignacionImpresoras().revisar()));

    MessageBoxWatcher cajas;
    const qsizetype antes = m_cups->trabajos().size();
    QCOMPARE(confirmarFactura(), QStringLiteral("B 0001-00000042"));
    QTRY_COMPARE(cajas.texts(), QStringList{mensaje});
    if (quitarMatriz) {
        QCOMPARE(m_cups->trabajos().size(), antes);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), antes + 2, 10000);
    const QList<QByteArray> trabajos = m_cups->trabajos().mid(antes);
    for (const QByteArray &trabajo : trabajos)
        QVERIFY2(trabajo.startsWith("\x1b@") && trabajo.contains("CLIENTE NUEVO"),
                 trabajo.left(40).toHex(' ').constData());
}

FACTURACION_TEST_MAIN(TestImpresionCups)
#include "tst_impresion_cups.moc"
