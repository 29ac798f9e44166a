// The ESC/P page of a dot-matrix printer: the printer's set-up, texts at their
// absolute columns in both pitches, lines fed in order, the character table, and
// the whole invoice form byte for byte.
#include "Aplicacion.h"
#include "FacturaDePrueba.h"
#include "FlujoEscP.h"
#include "ImprimirComprobante.h"
#include "PlatformPrinter.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

namespace {

// Reset, PC850 in table 1 and selected, USA set, draft, 1/6 inch lines, a form of
// 66 lines, 12 cpi.
const QByteArray Preparacion("\x1b@"
                             "\x1b(t\x03\x00\x01\x03\x00"
                             "\x1bt\x01"
                             "\x1bR\x00"
                             "\x1bx\x00"
                             "\x1b"
                             "2"
                             "\x1b"
                             "C\x42"
                             "\x1bM",
                             26);

// Keeps the page of every job that the print routine sends, as the raw printer builds it.
class ImpresoraEnMemoria : public PlatformPrinter
{
public:
    explicit ImpresoraEnMemoria(QList<QByteArray> &paginas) : m_paginas(paginas) {}
    void select(int) override {}
    void beginDocument() override { m_flujo = FlujoEscP(); }
    void setFont(const QString &nombre) override { m_flujo.fuente(nombre); }
    void drawText(int x, int y, const QString &texto) override { m_flujo.texto(x, y, texto); }
    void endDocument() override { m_paginas << m_flujo.bytes(); }

private:
    QList<QByteArray> &m_paginas;
    FlujoEscP m_flujo;
};

} // namespace

class TestFlujoEscP : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { PlatformPrinter::setFactory({}); }
    void pagina_data();
    void pagina();
    void largoDelFormulario();
    void facturaCompleta();
};

void TestFlujoEscP::pagina_data()
{
    // Each text as "x,y,font,text" in 1/120 inch; the bytes between the set-up and "CR FF".
    QTest::addColumn<QStringList>("textos");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::newRow("hoja vacia") << QStringList{} << QByteArray();
    // Column 86 is 860/120 inch, 430/60: ESC $ 0xAE 0x01.
    QTest::newRow("columna absoluta") << QStringList{QStringLiteral("860,0,Draft 12cpi,7")}
                                      << QByteArray("\x1b$\xae\x01"
                                                    "7");
    QTest::newRow("lineas en orden, y en una linea el orden dado")
        << QStringList{QStringLiteral("0,60,Draft 12cpi,C"), QStringLiteral("100,20,Draft 12cpi,B"),
                       QStringLiteral("0,20,Draft 12cpi,A")}
        << QByteArray("\r\n\x1b$2\x00"
                      "B\x1b$\x00\x00"
                      "A\r\n\n\x1b$\x00\x00"
                      "C",
                      20);
    // The category in condensed at column 9, the CUIT back in 12 cpi at column 30.
    QTest::newRow("17 cpi en su columna")
        << QStringList{QStringLiteral("90,280,Draft 17cpi,RI"), QStringLiteral("300,280,Draft 12cpi,CUIT")}
        << QByteArray("\r") + QByteArray(14, '\n') +
               QByteArray("\x1bP\x0f\x1b$\x2d\x00"
                          "RI\x12\x1bM\x1b$\x96\x00"
                          "CUIT",
                          20);
    QTest::newRow("punto entre lineas")
        << QStringList{QStringLiteral("0,39,Draft 12cpi,X")} << QByteArray("\r\n\x1b$\x00\x00X", 7);
    QTest::newRow("texto vacio") << QStringList{QStringLiteral("0,20,Draft 12cpi,")} << QByteArray();
    // PC850; a control character cannot reach the printer as a command.
    QTest::newRow("tabla de caracteres")
        << QStringList{QStringLiteral("0,0,Draft 12cpi,ñÑáéíóúÁÉÍÓÚüº°¿€\x1b@")}
        << QByteArray("\x1b$\x00\x00"
                      "\xa4\xa5\xa0\x82\xa1\xa2\xa3\xb5\x90\xd6\xe0\xe9\x81\xa7\xf8\xa8? @",
                      23);
}

void TestFlujoEscP::pagina()
{
    QFETCH(QStringList, textos);
    QFETCH(QByteArray, cuerpo);
    FlujoEscP flujo;
    for (const QString &t : textos) {
        const QStringList partes = t.split(QLatin1Char(','));
        flujo.fuente(partes.at(2));
        flujo.texto(partes.at(0).toInt(), partes.at(1).toInt(), partes.mid(3).join(QLatin1Char(',')));
    }
    QCOMPARE(flujo.bytes().toHex(' '), (Preparacion + cuerpo + "\r\x0c").toHex(' '));
}

void TestFlujoEscP::largoDelFormulario()
{
    QVERIFY(FlujoEscP(72).bytes().contains(QByteArray("\x1b"
                                                      "2\x1b"
                                                      "CH")));
}

// Through the print routine, two copies: the pages are alike and match the form kept
// in tests/esperado byte for byte.
void TestFlujoEscP::facturaCompleta()
{
    QList<QByteArray> paginas;
    PlatformPrinter::setFactory([&paginas] { return std::make_unique<ImpresoraEnMemoria>(paginas); });
    const DatosImpresion d = FacturaCompletaDePrueba();
    ImprimirComprobante(d);
    ImprimirComprobante(d);
    QCOMPARE(paginas.size(), 2);
    QCOMPARE(paginas.at(1), paginas.at(0));
    const QByteArray &pagina = paginas.at(0);

    // Down to line 51, the total's; the discount on 47 and the surcharge below it.
    QCOMPARE(pagina.count('\n'), 51);
    const auto lineaDe = [&pagina](const QByteArray &texto) {
        const qsizetype donde = pagina.indexOf(texto);
        return donde < 0 ? -1 : pagina.left(donde).count('\n');
    };
    QCOMPARE(lineaDe("Descuento:      72,00"), 47);
    QCOMPARE(lineaDe("  Recargo:      14,40"), 48);
    QCOMPARE(lineaDe("1024 ARTICULO 24"), 43);
    QCOMPARE(lineaDe("\xa5"
                     "and\xa3 Mu\xa4oz y C\xa1"
                     "a."),
             11);
    QCOMPARE(lineaDe("CUPON N\xf8: 000123"), 16);

    QFile esperado(QStringLiteral(FACTURACION_SOURCE_DIR "/tests/esperado/factura-completa.prn"));
    const QByteArray bytesEsperados = esperado.open(QIODevice::ReadOnly) ? esperado.readAll() : QByteArray();
    if (pagina != bytesEsperados) {
        // Left next to the test program, to compare with cmp.
        QFile obtenido(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("factura-completa.prn")));
        if (obtenido.open(QIODevice::WriteOnly))
            obtenido.write(pagina);
        QFAIL(qPrintable(QStringLiteral("The page differs from the kept form; it was written to ") +
                         obtenido.fileName()));
    }
}

FACTURACION_TEST_MAIN(TestFlujoEscP)
#include "tst_flujo_escp.moc"
