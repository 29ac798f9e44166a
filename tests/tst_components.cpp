// The visual components as the windows use them: the focus colour of the flat
// edit field, the aligned string grid (drawing, editing, titles) and the drop
// shadow of the borderless windows.
#include "AlignedGrid.h"
#include "Aplicacion.h"
#include "FlatEdit.h"
#include "TestMain.h"
#include "TFGrabando.h"
#include "WindowShadow.h"

#include <QHeaderView>
#include <QLineEdit>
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
    void grillaDibujaConLaAlineacionDeLaColumna();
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

void TestComponents::grillaDibujaConLaAlineacionDeLaColumna()
{
    AlignedGrid grilla(3, 3);
    grilla.resize(420, 160);
    for (int columna = 0; columna < 3; ++columna)
        grilla.setColumnWidth(columna, 120);
    grilla.setColumnAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    grilla.setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    grilla.setColumnAlignment(2, Qt::AlignCenter);
    for (int columna = 0; columna < 3; ++columna)
        grilla.setCellText(1, columna, QStringLiteral("88"));
    grilla.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grilla));

    const QImage imagen = grilla.viewport()->grab().toImage();
    auto celda = [&](int columna) { return grilla.visualRect(grilla.model()->index(1, columna)); };
    const auto [izquierdaA, derechaA] = tinta(imagen, celda(0));
    const auto [izquierdaB, derechaB] = tinta(imagen, celda(1));
    const auto [izquierdaC, derechaC] = tinta(imagen, celda(2));
    QVERIFY2(derechaA < celda(0).center().x(), "left-aligned text in the left half");
    QVERIFY2(izquierdaB > celda(1).center().x(), "right-aligned text in the right half");
    const int centro = (izquierdaC + derechaC) / 2;
    QVERIFY2(std::abs(centro - celda(2).center().x()) <= 3, "centred text around the middle");
}

void TestComponents::grillaEditaCeldasConTeclas()
{
    AlignedGrid grilla(24, 8);
    QCOMPARE(grilla.rowCount(), 24);
    QCOMPARE(grilla.columnCount(), 8);
    grilla.setTitle(0, QStringLiteral("Cantidad"));
    grilla.setTitle(6, QStringLiteral("Importe"));
    QCOMPARE(grilla.horizontalHeader()->model()->headerData(6, Qt::Horizontal).toString(),
             QStringLiteral("Importe"));
    QCOMPARE(grilla.title(7), QString());
    grilla.setColumnAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    grilla.show();
    QVERIFY(QTest::qWaitForWindowActive(&grilla));
    grilla.setFocus();
    grilla.setCurrentCell(0, 0);

    // Typing opens the editor with the column's alignment; the text typed so far is readable.
    QTest::keyClicks(&grilla, QStringLiteral("4"));
    QLineEdit *editor = grilla.editor();
    QVERIFY(editor);
    QCOMPARE(editor->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QTest::keyClicks(editor, QStringLiteral("2"));
    QCOMPARE(grilla.currentText(), QStringLiteral("42"));
    QCOMPARE(grilla.cellText(0, 0), QString());
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits and closes once the key has been handled.
    QTRY_VERIFY(!grilla.editor());
    QCOMPARE(grilla.cellText(0, 0), QStringLiteral("42"));
    QCOMPARE(grilla.currentText(), QStringLiteral("42"));

    grilla.setCellText(23, 7, QStringLiteral("17"));
    QCOMPARE(grilla.cellText(23, 7), QStringLiteral("17"));
    grilla.setCellText(24, 0, QStringLiteral("fuera"));
    QCOMPARE(grilla.rowCount(), 24);
    grilla.clearCells();
    QCOMPARE(grilla.cellText(0, 0), QString());
    QCOMPARE(grilla.title(0), QStringLiteral("Cantidad"));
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
