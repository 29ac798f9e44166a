// The visual components as the windows use them: the focus colour of the flat
// edit field, the text grid of the lines (drawing, editing, titles) and the drop
// shadow of the borderless windows.
#include "Aplicacion.h"
#include "FlatEdit.h"
#include "GrillaTexto.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "WindowShadow.h"

#include <QHeaderView>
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

class TestComponents : public QObject
{
    Q_OBJECT
private slots:
    void campoPlanoMuestraElFoco();
    void grillaAlineaLosNumerosRellenados();
    void grillaEditaCeldasConTeclas();
    void ventanaSinBordeConSombra();
};

void TestComponents::campoPlanoMuestraElFoco()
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
void TestComponents::grillaAlineaLosNumerosRellenados()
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

void TestComponents::grillaEditaCeldasConTeclas()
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

void TestComponents::ventanaSinBordeConSombra()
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

FACTURACION_TEST_MAIN(TestComponents)
#include "tst_components.moc"
