// The visual components as the windows use them: the focus colour of the flat
// edit field, the text grid of the lines (drawing, editing, titles), the drop
// shadow of the borderless windows, and what the date, number and text fields
// refuse or clean of what the operator types or pastes.
#include "Aplicacion.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "GrillaTexto.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "WindowShadow.h"

#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Leftmost and rightmost columns of dark (text) pixels inside a rectangle of an image.
QPair<int, int> tinta(const QImage &imagen, const QRect &zona)
{
    int izquierda = zona.right() + 1;
    int derecha = zona.left() - 1;
    for (int y = zona.top() + 2; y < zona.bottom() - 1; ++y)
        for (int x = zona.left() + 2; x < zona.right() - 1; ++x)
            if (qGray(imagen.pixel(x, y)) < 100) {
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            }
    return {izquierda, derecha};
}

} // namespace

class TestComponentes : public QObject
{
    Q_OBJECT
private slots:
    void campoPlanoMuestraElFoco();
    void grillaAlineaLosNumerosRellenados();
    void grillaEditaCeldasConTeclas();
    void ventanaSinBordeConSombra();
    void fechaTecleada_data();
    void fechaTecleada();
    void fechaQueNoExisteRetieneElClic();
    void numeroSinSeparadorDeMiles_data();
    void numeroSinSeparadorDeMiles();
    void textoPegadoLimpioYCortado_data();
    void textoPegadoLimpioYCortado();
    void grillaTomaCaracteresEnteros();
};

void TestComponentes::campoPlanoMuestraElFoco()
{
    QWidget ventana;
    auto *layout = new QVBoxLayout(&ventana);
    auto *primero = new FlatEdit(&ventana);
    auto *segundo = new FlatEdit(&ventana);
    layout->addWidget(primero);
    layout->addWidget(segundo);
    const QColor teal(0, 128, 128);
    const QColor plata(192, 192, 192);
    segundo->setColors(teal, plata);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    primero->setFocus();

    auto fondo = [](FlatEdit *campo) { return campo->grab().toImage().pixelColor(campo->width() / 2, 2); };
    QCOMPARE(fondo(primero), FlatEdit::defaultFocusColor());
    QCOMPARE(fondo(segundo), teal);
    QTest::keyClick(primero, Qt::Key_Tab);
    QVERIFY(segundo->hasFocus());
    QCOMPARE(fondo(primero), FlatEdit::defaultNormalColor());
    QCOMPARE(fondo(segundo), plata);
    QCOMPARE(segundo->currentColor(), plata);
    // New colours while focused show at once.
    segundo->setFocusColor(Qt::yellow);
    QCOMPARE(fondo(segundo), QColor(Qt::yellow));
}

// The grid's fixed-pitch font lines up numbers padded with blanks on their right
// edge, while other texts start at the left of their cell.
void TestComponentes::grillaAlineaLosNumerosRellenados()
{
    GrillaTexto grilla(2, 4);
    grilla.resize(420, 160);
    for (int columna = 0; columna < 2; ++columna)
        grilla.setColumnWidth(columna, 160);
    // Row 1 holds the cursor, drawn as a selection: the texts go below it.
    grilla.setCells(0, 2, QStringLiteral("    88"));
    grilla.setCells(0, 3, QStringLiteral("  1288"));
    grilla.setCells(1, 2, QStringLiteral("88"));
    grilla.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grilla));

    const QImage imagen = grilla.viewport()->grab().toImage();
    auto celda = [&](int columna, int fila) {
        return grilla.visualRect(grilla.model()->index(fila - 1, columna));
    };
    const auto [izquierdaA, derechaA] = tinta(imagen, celda(0, 2));
    const auto [izquierdaB, derechaB] = tinta(imagen, celda(0, 3));
    const auto [izquierdaC, derechaC] = tinta(imagen, celda(1, 2));
    QVERIFY2(izquierdaB < izquierdaA, "the longer number starts further left");
    QVERIFY2(std::abs(derechaA - derechaB) <= 1, "padded numbers end in the same place");
    QVERIFY2(izquierdaC <= derechaC && derechaC < celda(1, 2).center().x(),
             "an unpadded text lies in the left half");
}

void TestComponentes::grillaEditaCeldasConTeclas()
{
    GrillaTexto grilla(8, 24);
    QCOMPARE(grilla.filas(), 24);
    QCOMPARE(grilla.columnCount(), 8);
    grilla.setCells(0, 0, QStringLiteral("Cantidad"));
    grilla.setCells(6, 0, QStringLiteral("Importe"));
    QCOMPARE(grilla.horizontalHeader()->model()->headerData(6, Qt::Horizontal).toString(),
             QStringLiteral("Importe"));
    QCOMPARE(grilla.Cells(7, 0), QString());
    grilla.show();
    QVERIFY(QTest::qWaitForWindowActive(&grilla));
    grilla.setFocus();
    QCOMPARE(grilla.Row(), 1);
    QCOMPARE(grilla.Col(), 0);

    // The first character replaces the cell's text, the next ones are added: the text typed so far is
    // readable.
    grilla.setCells(0, 1, QStringLiteral("7"));
    QTest::keyClicks(&grilla, QStringLiteral("4"));
    QVERIFY(grilla.EditorMode());
    QCOMPARE(grilla.Cells(0, 1), QStringLiteral("4"));
    QTest::keyClicks(&grilla, QStringLiteral("2"));
    QCOMPARE(grilla.Cells(0, 1), QStringLiteral("42"));
    QTest::keyClick(&grilla, Qt::Key_Return);
    QCOMPARE(grilla.Cells(0, 1), QStringLiteral("42"));

    grilla.setCells(7, 24, QStringLiteral("17"));
    QCOMPARE(grilla.Cells(7, 24), QStringLiteral("17"));
    grilla.setCells(0, 25, QStringLiteral("fuera"));
    QCOMPARE(grilla.filas(), 24);
    grilla.Vaciar();
    QCOMPARE(grilla.Cells(0, 1), QString());
    QCOMPARE(grilla.Cells(7, 24), QString());
    QCOMPARE(grilla.Cells(0, 0), QStringLiteral("Cantidad"));
}

void TestComponentes::ventanaSinBordeConSombra()
{
    TFGrabando ventana;
    QVERIFY(ventana.windowFlags() & Qt::FramelessWindowHint);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ventana));
    const QImage imagen = ventana.grab().toImage();
    const QRect superficie = WindowShadow::surface(ventana.rect());
    // The surface is opaque; below and right of it lies a translucent dark fringe;
    // the corner beside the top of the window stays clear.
    QCOMPARE(imagen.pixelColor(superficie.left() + 1, superficie.bottom() - 1).alpha(), 255);
    const QColor sombra = imagen.pixelColor(superficie.center().x(), superficie.bottom() + 2);
    QVERIFY(sombra.alpha() > 0 && sombra.alpha() < 255);
    QVERIFY(qGray(sombra.rgb()) < 60);
    QCOMPARE(imagen.pixelColor(ventana.width() - 1, 0).alpha(), 0);
}

// A date is taken as typed. One that does not exist is not changed into another: the
// field is not left, the operator reads why, and the text stays to be mended.
void TestComponentes::fechaTecleada_data()
{
    QTest::addColumn<QDate>("antes");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("rechazo"); // empty: the date is taken
    QTest::addColumn<QDate>("tomada");
    const QDate marzo(2026, 3, 15);
    QTest::newRow("31 de febrero") << marzo << "31022026"
                                   << "La fecha 31/02/2026 no existe." << QDate();
    QTest::newRow("29 de febrero de un año comun") << QDate(2025, 1, 10) << "29022025"
                                                   << "La fecha 29/02/2025 no existe." << QDate();
    QTest::newRow("29 de febrero bisiesto") << marzo << "29022024" << QString() << QDate(2024, 2, 29);
    QTest::newRow("31 escrito en febrero") << QDate(2026, 2, 10) << "31"
                                           << "La fecha 31/02/2026 no existe." << QDate();
    QTest::newRow("mes 13") << marzo << "15132026"
                            << "La fecha 15/13/2026 no existe." << QDate();
    QTest::newRow("dia cero") << marzo << "00032026"
                              << "La fecha 00/03/2026 no existe." << QDate();
    QTest::newRow("partes cortas con barras") << marzo << "3/2/2026" << QString() << QDate(2026, 2, 3);
    QTest::newRow("con puntos") << marzo << "1.12.2025" << QString() << QDate(2025, 12, 1);
    QTest::newRow("año a medias") << marzo << "010320"
                                  << "La fecha 01/03/20 esta incompleta: escribala como dd/mm/aaaa."
                                  << QDate();
    QTest::newRow("solo el dia") << marzo << "7" << QString() << QDate(2026, 3, 7);
}

void TestComponentes::fechaTecleada()
{
    QFETCH(QDate, antes);
    QFETCH(QString, teclas);
    QFETCH(QString, rechazo);
    QFETCH(QDate, tomada);
    QWidget ventana;
    auto *layout = new QVBoxLayout(&ventana);
    auto *fecha = new FechaEdit(&ventana);
    auto *siguiente = new FlatEdit(&ventana);
    layout->addWidget(fecha);
    layout->addWidget(siguiente);
    fecha->setDate(antes);
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    fecha->setFocus(Qt::TabFocusReason);
    MessageBoxWatcher mensajes;
    QTest::keyClicks(fecha, teclas);
    const QString escrito = fecha->text();
    QTest::keyClick(fecha, Qt::Key_Tab);

    if (rechazo.isEmpty()) {
        QVERIFY(siguiente->hasFocus());
        QCOMPARE(fecha->date(), tomada);
        QTest::qWait(50);
        QCOMPARE(mensajes.texts(), QStringList());
        return;
    }
    QTRY_COMPARE(mensajes.texts(), QStringList{rechazo});
    QTRY_VERIFY(fecha->hasFocus());
    QCOMPARE(fecha->text(), escrito);
    QVERIFY(fecha->date() != QDate(2026, 2, 28) && fecha->date() != QDate(2025, 2, 28));
    // Enter does not settle it either; the day typed again mends it.
    QTest::keyClick(fecha, Qt::Key_Return);
    QCOMPARE(fecha->text(), escrito);
    QTest::keyClicks(fecha, QStringLiteral("28022026"));
    QCOMPARE(fecha->date(), QDate(2026, 2, 28));
    QTest::keyClick(fecha, Qt::Key_Tab);
    QVERIFY(siguiente->hasFocus());
    QCOMPARE(fecha->date(), QDate(2026, 2, 28));
    QTest::qWait(50);
    QCOMPARE(mensajes.texts().size(), 1);
}

// A click that takes the focus away from a date that does not exist does not reach its
// button: "Confirma" would store the date held before, not the one shown.
void TestComponentes::fechaQueNoExisteRetieneElClic()
{
    QWidget ventana;
    auto *layout = new QVBoxLayout(&ventana);
    auto *fecha = new FechaEdit(&ventana);
    auto *confirma = new QPushButton(QStringLiteral("Confirma"), &ventana);
    layout->addWidget(fecha);
    layout->addWidget(confirma);
    fecha->setDate(QDate(2026, 3, 15));
    int clics = 0;
    connect(confirma, &QPushButton::clicked, &ventana, [&clics] { ++clics; });
    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    fecha->setFocus(Qt::TabFocusReason);
    MessageBoxWatcher mensajes;
    QTest::keyClicks(fecha, QStringLiteral("31022026"));
    QTest::mouseClick(confirma, Qt::LeftButton);
    QTRY_COMPARE(mensajes.texts(), QStringList{QStringLiteral("La fecha 31/02/2026 no existe.")});
    QTRY_VERIFY(fecha->hasFocus());
    QCOMPARE(clics, 0);
    // Mended, the date is left by a click like any other field.
    QTest::keyClicks(fecha, QStringLiteral("28"));
    QTest::mouseClick(confirma, Qt::LeftButton);
    QCOMPARE(clics, 1);
    QCOMPARE(fecha->date(), QDate(2026, 2, 28));
}

// A number field is typed without thousands separators. A text that would leave it
// holding another number than the one written, typed or pasted, is refused with a
// word instead of being cut or read as zero.
void TestComponentes::numeroSinSeparadorDeMiles_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<bool>("pegado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("queda");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("mensaje"); // its start; empty: none
    const int decimal = static_cast<int>(NumeroEdit::Formato::Decimal);
    const int moneda = static_cast<int>(NumeroEdit::Formato::Moneda);
    const int entero = static_cast<int>(NumeroEdit::Formato::Entero);
    const QString decimales = QStringLiteral("El numero admite hasta dos decimales");
    QTest::newRow("punto de miles tecleado") << moneda << false << "1.234"
                                             << "1,23" << 1.23 << decimales;
    QTest::newRow("tercer decimal tras la coma") << decimal << false << "10,555"
                                                 << "10,55" << 10.55 << QString();
    QTest::newRow("tercer decimal tras el punto") << decimal << false << "10.555"
                                                  << "10,55" << 10.55 << decimales;
    QTest::newRow("segundo separador") << moneda << false << "12.5,"
                                       << "12,5" << 12.5 << "El numero lleva un solo separador decimal";
    QTest::newRow("punto como decimal") << decimal << false << "10.5"
                                        << "10,5" << 10.5 << QString();
    QTest::newRow("negativo") << decimal << false << "-3,25"
                              << "-3,25" << -3.25 << QString();
    QTest::newRow("pegado con miles") << moneda << true << "1.234,56"
                                      << "0" << 0.0 << "\"1.234,56\" no es un numero para este campo";
    QTest::newRow("pegado con punto") << moneda << true << "12.5"
                                      << "0" << 0.0 << "\"12.5\" no es un numero para este campo";
    QTest::newRow("pegado bien") << moneda << true << " 1234,56 "
                                 << "1234,56" << 1234.56 << QString();
    QTest::newRow("pegado con resta") << decimal << true << "1-2"
                                      << "0" << 0.0 << "\"1-2\" no es un numero para este campo";
    QTest::newRow("entero pegado con punto") << entero << true << "1.234"
                                             << "0" << 0.0 << "\"1.234\" no es un numero entero";
    QTest::newRow("entero pegado largo")
        << entero << true << "1234567890"
        << "0" << 0.0 << "\"1234567890\" tiene mas cifras de las que admite el campo (9)";
}

void TestComponentes::numeroSinSeparadorDeMiles()
{
    QFETCH(int, formato);
    QFETCH(bool, pegado);
    QFETCH(QString, texto);
    QFETCH(QString, queda);
    QFETCH(double, valor);
    QFETCH(QString, mensaje);
    NumeroEdit campo(static_cast<NumeroEdit::Formato>(formato));
    campo.show();
    QVERIFY(QTest::qWaitForWindowActive(&campo));
    campo.setFocus();
    campo.clear();
    MessageBoxWatcher mensajes;
    if (pegado) {
        QApplication::clipboard()->setText(texto);
        QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(&campo, texto);
    }
    // The operator goes on in the field once the message is read.
    QTRY_VERIFY(campo.hasFocus());
    QCOMPARE(campo.text(), queda);
    QCOMPARE(campo.value(), valor);
    if (mensaje.isEmpty()) {
        QCOMPARE(mensajes.texts(), QStringList());
    } else {
        QCOMPARE(mensajes.texts().size(), 1);
        QVERIFY2(mensajes.texts().first().startsWith(mensaje), qPrintable(mensajes.texts().first()));
    }
}

// A text field takes what is pasted without the characters nobody sees, and cuts it
// to its length between whole characters: never half an emoji, which the database
// would store as "?", nor a letter without its accent.
void TestComponentes::textoPegadoLimpioYCortado_data()
{
    QTest::addColumn<int>("largo");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("pegado");
    QTest::addColumn<QString>("queda");
    QTest::newRow("tabulador y saltos") << 50 << ""
                                        << "Juan\tPerez\r\nS.A."
                                        << "JuanPerezS.A.";
    QTest::newRow("controles invisibles")
        << 50 << "" << QStringLiteral("A\u0001B\u0085C\u007fD\u2028E") << "ABCDE";
    QTest::newRow("emoji cortado") << 5 << "abcd" << QStringLiteral("\U0001F600x") << "abcd";
    QTest::newRow("emoji que entra") << 6 << "abcd" << QStringLiteral("\U0001F600x")
                                     << QStringLiteral("abcd\U0001F600");
    QTest::newRow("acento separado") << 3 << "ab" << QStringLiteral("e\u0301") << "ab";
    QTest::newRow("bandera") << 5 << "abc" << QStringLiteral("\U0001F1E6\U0001F1F7") << "abc";
    QTest::newRow("mitad de un par") << 50 << "" << QString(QChar(0xD83D)) + QStringLiteral("ok") << "ok";
}

void TestComponentes::textoPegadoLimpioYCortado()
{
    QFETCH(int, largo);
    QFETCH(QString, antes);
    QFETCH(QString, pegado);
    QFETCH(QString, queda);
    FlatEdit campo;
    campo.setMaxLength(largo);
    campo.setText(antes);
    campo.show();
    QVERIFY(QTest::qWaitForWindowActive(&campo));
    campo.setFocus();
    campo.end(false);
    QApplication::clipboard()->setText(pegado);
    QTest::keyClick(&campo, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(campo.text(), queda);

    // A key that types the same text is taken the same way.
    campo.setText(antes);
    campo.end(false);
    QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, pegado);
    QApplication::sendEvent(&campo, &tecla);
    QCOMPARE(campo.text(), queda);
}

// A key that types a character of two code units puts it whole in the cell; it goes
// whole with Backspace, and does not go in at all where only half of it fits.
void TestComponentes::grillaTomaCaracteresEnteros()
{
    GrillaTexto grilla(2, 4);
    grilla.setLargoMaximo(1, 3);
    grilla.show();
    QVERIFY(QTest::qWaitForWindowActive(&grilla));
    grilla.setFocus();
    grilla.setCol(1);
    const QString cara = QStringLiteral("\U0001F600");
    auto tipear = [&grilla](const QString &texto) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, texto);
        QApplication::sendEvent(&grilla, &tecla);
    };
    tipear(QStringLiteral("a"));
    tipear(cara);
    QCOMPARE(grilla.Cells(1, 1), QStringLiteral("a") + cara);
    tipear(cara);
    QCOMPARE(grilla.Cells(1, 1), QStringLiteral("a") + cara);
    QTest::keyClick(&grilla, Qt::Key_Backspace);
    QCOMPARE(grilla.Cells(1, 1), QStringLiteral("a"));
    tipear(QString(QChar(0x85)));
    QCOMPARE(grilla.Cells(1, 1), QStringLiteral("a"));
}

FACTURACION_TEST_MAIN(TestComponentes)
#include "tst_componentes.moc"
