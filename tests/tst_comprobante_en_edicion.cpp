// The voucher being edited as numbers: its totals must stay, to the cent and to the
// bit, what the totals panels showed and the save read back from their texts.
#include "ComprobanteEnEdicion.h"
#include "TestEnvironment.h"
#include "Valida.h"

#include <limits>

using Importes::TextoPanel;

namespace {

// Every bit of a double, so that two amounts compare exactly.
QString Bits(double valor)
{
    // Seventeen significant digits tell any two different doubles apart, while QCOMPARE on doubles
    // allows a small tolerance. So 0.1 + 0.2 gives 0.30000000000000004 and does not pass for 0.3.
    return QString::number(valor, 'g', 17);
}

// Builds a grid row as the user would leave it, with cells as text. The amount is also used as the
// discounted price, so both are present or both missing, and lineaDeFila relies on that. Precio is
// not filled in.
GrillaLineas::Fila Fila(const QString &cantidad, const QString &importe)
{
    GrillaLineas::Fila fila;
    fila[GrillaLineas::Cantidad] = cantidad;
    fila[GrillaLineas::Codigo] = QStringLiteral("999999");
    fila[GrillaLineas::Detalle] = QStringLiteral("LINEA");
    fila[GrillaLineas::PrecioDescontado] = importe;
    fila[GrillaLineas::Importe] = importe;
    return fila;
}

} // namespace

// Checks the numeric voucher against the path through texts, which serves as the reference: format
// as the panel does, then read the text back with LeerNumero. Expected totals are not written down
// but computed through that path, so a change in TextoPanel or LeerNumero moves the expected side
// as well.
class TestComprobanteEnEdicion : public QObject
{
    Q_OBJECT
private slots:
    void alCentavo_data();
    void alCentavo();
    void totalesComoLosPaneles_data();
    void totalesComoLosPaneles();
    void lineaDeFila_data();
    void lineaDeFila();
    void celdasQueNoSonNumero();
};

// Values where rounding a double and rounding its text could differ. 1.005 and 2.675 are stored
// slightly below the half cent. Near 10^13 doubles lie about 0.002 apart, so .995 cannot be held
// exactly, and from 10^17 on they have no cents at all.
void TestComprobanteEnEdicion::alCentavo_data()
{
    QTest::addColumn<double>("valor");
    QTest::newRow("medio centavo") << 0.005;
    QTest::newRow("medio centavo negativo") << -0.005;
    QTest::newRow("1,005 binario por debajo") << 1.005;
    QTest::newRow("2,675 binario por debajo") << 2.675;
    QTest::newRow("-2,675") << -2.675;
    QTest::newRow("suma binaria 0,1 + 0,2") << 0.1 + 0.2;
    QTest::newRow("leido de la base") << 4.3500000000000005;
    QTest::newRow("trece cifras y medio centavo") << 1234567890123.455;
    QTest::newRow("sobre el maximo por medio centavo") << 9999999999999.995;
    QTest::newRow("diez a la diecisiete") << 1e17;
    QTest::newRow("mas alla, forma exponencial") << 123456789012345678901.0;
    QTest::newRow("menos de medio centavo negativo") << -0.004;
}

// The value is rounded where the text round trip rounded: panel text, read back.
void TestComprobanteEnEdicion::alCentavo()
{
    QFETCH(double, valor);
    QCOMPARE(Bits(Importes::AlCentavo(valor)), Bits(LeerNumero(TextoPanel(valor))));
    // Rounding must not change what the panel shows, or the amount saved and the amount seen would
    // part.
    QCOMPARE(TextoPanel(Importes::AlCentavo(valor)), TextoPanel(valor));
}

// The amount cells are padded and use a decimal comma, as the grid holds them. The last column is
// the receipt amount, which counts for a Recibo; at 0.0 the lines are used instead.
void TestComprobanteEnEdicion::totalesComoLosPaneles_data()
{
    QTest::addColumn<QStringList>("importes"); // line amount cells
    QTest::addColumn<double>("descuento");
    QTest::addColumn<double>("recargo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("categoria");
    QTest::addColumn<double>("tasa1");
    QTest::addColumn<double>("tasa2");
    QTest::addColumn<double>("recibo");
    const int factura = Comprobante::Factura;
    QTest::newRow("centavos binarios que suman de mas")
        << QStringList{QStringLiteral("      0,10"), QStringLiteral("      0,20"),
                       QStringLiteral("      0,70")}
        << 0.0 << 0.0 << factura << 1 << 21.0 << 0.0 << 0.0;
    QTest::newRow("descuento de medio centavo")
        << QStringList{QStringLiteral("      0,10")} << 12.5 << 0.0 << factura << 1 << 21.0 << 0.0 << 0.0;
    QTest::newRow("IVA de medio centavo, No Inscripto")
        << QStringList{QStringLiteral("      1,05"), QStringLiteral("      0,05")} << 0.0 << 0.0 << factura
        << 2 << 21.0 << 10.5 << 0.0;
    QTest::newRow("descuento y recargo con decimales")
        << QStringList{QStringLiteral("     26,75"), QStringLiteral("     13,37"),
                       QStringLiteral("      0,01")}
        << 33.33 << 7.77 << factura << 1 << 10.5 << 0.0 << 0.0;
    QTest::newRow("lineas en negativo, nota de credito")
        << QStringList{QStringLiteral("     -2,68"), QStringLiteral("    -10,01")} << 3.0 << 0.0
        << int(Comprobante::NotaCredito) << 1 << 21.0 << 0.0 << 0.0;
    // Fills every row of the grid, so any error in adding 0.01 piles up 24 times before the
    // subtotal of 0,24 is rounded.
    QTest::newRow("veinticuatro lineas de un centavo")
        << QStringList(GrillaLineas::Filas, QStringLiteral("      0,01")) << 50.0 << 0.0 << factura << 1
        << 21.0 << 0.0 << 0.0;
    // The sum carries into a fourteenth digit: 9999999999999,99 + 0,01 = 10000000000000,00.
    QTest::newRow("trece cifras") << QStringList{QStringLiteral("9999999999999,99"),
                                                 QStringLiteral("      0,01")}
                                  << 0.0 << 0.0 << factura << 3 << 21.0 << 0.0 << 0.0;
    QTest::newRow("recibo con centavos") << QStringList{QStringLiteral("     10,00")} << 12.5 << 0.0
                                         << int(Comprobante::Recibo) << 1 << 21.0 << 0.0 << 0.05;
    QTest::newRow("recibo sin importe va por las lineas")
        << QStringList{QStringLiteral("      0,15")} << 10.0 << 0.0 << int(Comprobante::Recibo) << 2 << 21.0
        << 10.5 << 0.0;
}

// As the window did it: the lines summed into the subtotal panel, the totals computed
// from that panel's text, each shown in its panel and read back by the save.
void TestComprobanteEnEdicion::totalesComoLosPaneles()
{
    QFETCH(QStringList, importes);
    QFETCH(double, descuento);
    QFETCH(double, recargo);
    QFETCH(int, tipo);
    QFETCH(int, categoria);
    QFETCH(double, tasa1);
    QFETCH(double, tasa2);
    QFETCH(double, recibo);

    Importes::Entrada entrada;
    // The sum goes through the panel text before anything is computed from it, so discount,
    // surcharge and tax start from a subtotal already rounded to the cent.
    entrada.subTotal = LeerNumero(TextoPanel(Importes::SumaImportes(importes)));
    entrada.recibo = recibo;
    entrada.descuentoG = descuento;
    entrada.recargoG = recargo;
    entrada.tipoComprobante = tipo;
    entrada.categoriaIVA = categoria;
    entrada.tasaIVA1 = tasa1;
    entrada.tasaIVA2 = tasa2;
    const Importes::Totales t = Importes::CalcularTotales(entrada);
    // The order of this list must be the same as in valores below, because the two are compared by
    // position.
    const QStringList paneles{TextoPanel(t.subTotal),     TextoPanel(t.descuento),
                              TextoPanel(t.recargo),      TextoPanel(t.subTotal1),
                              TextoPanel(t.ivaInscripto), TextoPanel(t.ivaNoInscripto),
                              TextoPanel(t.total)};

    ComprobanteEnEdicion c;
    // The second path starts from the same cells but never formats a total: each row becomes a
    // line with numbers.
    for (const QString &importe : importes)
        c.lineas.push_back(ComprobanteEnEdicion::LineaDeFila(Fila(QStringLiteral("    1"), importe)));
    c.descuentoGeneral = descuento;
    c.recargoGeneral = recargo;
    c.tipoComprobante = tipo;
    c.categoriaIVA = categoria;
    c.tasaIVA1 = tasa1;
    c.tasaIVA2 = tasa2;
    c.recibo = recibo;
    // The totals are stored in the voucher and not worked out on reading, so this call comes after
    // every input is set and before totales and Impresion are used.
    c.CalcularTotales();
    const Importes::Totales &n = c.totales;
    const double valores[] = {n.subTotal,     n.descuento,      n.recargo, n.subTotal1,
                              n.ivaInscripto, n.ivaNoInscripto, n.total};
    QStringList leidos;
    QStringList guardados;
    for (qsizetype i = 0; i < paneles.size(); ++i) {
        leidos << Bits(LeerNumero(paneles[i]));
        guardados << Bits(valores[i]);
    }
    QCOMPARE(guardados, leidos);

    // The print shows what the panels showed.
    const DatosImpresion impresion = c.Impresion();
    QCOMPARE((QStringList{impresion.subTotal, impresion.descuento, impresion.recargo, impresion.subTotal1,
                          impresion.iva1, impresion.iva2, impresion.total}),
             paneles);
    // The printed line keeps the cell's text with its padding, so "     26,75" must come out
    // unchanged and in the same position.
    for (qsizetype i = 0; i < importes.size(); ++i)
        QCOMPARE(impresion.lineas[static_cast<std::size_t>(i)].importe, importes[i]);
}

// Separates being a line from having a whole quantity. "  2,5" is a line because something was
// typed, yet it has no integer quantity; blanks are no line. 2147483647 is accepted as an integer,
// but -2147483648 is not, although its row is still a line.
void TestComprobanteEnEdicion::lineaDeFila_data()
{
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<QString>("importe");
    QTest::addColumn<bool>("esLinea");
    QTest::addColumn<int>("entera");           // -1: none
    QTest::addColumn<QString>("importeLeido"); // empty: none
    QTest::newRow("linea completa") << "    3"
                                    << "     30,00" << true << 3 << "30";
    QTest::newRow("sin cantidad, sin importe") << ""
                                               << "" << false << -1 << "";
    QTest::newRow("blancos no son cantidad") << "     "
                                             << "" << false << -1 << "";
    QTest::newRow("cantidad con decimales") << "  2,5"
                                            << "" << true << -1 << "";
    QTest::newRow("cantidad negativa") << "   -2"
                                       << "    -20,00" << true << -2 << "-20";
    QTest::newRow("la mayor de 32 bits") << "2147483647"
                                         << "" << true << 2147483647 << "";
    QTest::newRow("la menor de 32 bits no") << "-2147483648"
                                            << "" << true << -1 << "";
}

void TestComprobanteEnEdicion::lineaDeFila()
{
    QFETCH(QString, cantidad);
    QFETCH(QString, importe);
    QFETCH(bool, esLinea);
    QFETCH(int, entera);
    QFETCH(QString, importeLeido);
    const LineaEnEdicion linea = ComprobanteEnEdicion::LineaDeFila(Fila(cantidad, importe));
    QCOMPARE(linea.EsLinea(), esLinea);
    QCOMPARE(linea.cantidadTecleada, cantidad);
    // A missing quantity is compared as -1, so no row may use -1 as a real quantity; the negative
    // case uses -2.
    QCOMPARE(linea.cantidad.value_or(-1), entera);
    // The amount is compared as a number written out, so "     30,00" is expected as "30", and an
    // empty text means that there is no amount.
    QCOMPARE(linea.importe ? QString::number(*linea.importe) : QString(), importeLeido);
    QCOMPARE(linea.precioConDescuento.has_value(), linea.importe.has_value());
}

// A price being typed may be no number yet ("-"); a line amount that is none stops the totals.
void TestComprobanteEnEdicion::celdasQueNoSonNumero()
{
    GrillaLineas::Fila fila = Fila(QStringLiteral("    1"), QString());
    fila[GrillaLineas::Precio] = QStringLiteral("-");
    QVERIFY(!ComprobanteEnEdicion::LineaDeFila(fila).precio);
    // Precio still holds "-" here, but the check above showed that it does not throw, so the
    // exception comes from the amount.
    fila[GrillaLineas::Importe] = QStringLiteral("-");
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, ComprobanteEnEdicion::LineaDeFila(fila));
}

FACTURACION_CORE_TEST_MAIN(TestComprobanteEnEdicion)
#include "tst_comprobante_en_edicion.moc"
