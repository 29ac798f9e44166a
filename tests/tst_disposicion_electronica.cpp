// The plain-paper layout of an electronic voucher, A4 and 80 columns: where each
// field goes, that nothing passes the edge or covers another text, the QR or the
// letter's box, the Ley 27.743 block only on B to final consumers and the IVA apart
// only on A, and no layout at all for a voucher without its CAE.
#include "ComprobanteElectronicoDePrueba.h"
#include "DisposicionElectronica.h"
#include "TestEnvironment.h"

#include <cmath>
#include <stdexcept>

using Formato = DisposicionElectronica::Formato;
// QTest keeps the cells of a data row by metatype, so the enum is declared here, outside any
// namespace, before addColumn<Formato> and QFETCH(Formato, ...) use it.
Q_DECLARE_METATYPE(DisposicionElectronica::Formato)

namespace {

// Compares whole texts, not fragments, and gives the first match in the sheet's order, or null
// when the text is absent. The pointer goes into hoja.textos, so the sheet has to outlive it: the
// callers hold it in a named variable, and a temporary would leave the pointer dangling.
const TextoImpreso *buscar(const HojaElectronica &hoja, const QString &texto)
{
    for (const TextoImpreso &t : hoja.textos)
        if (t.texto == texto)
            return &t;
    return nullptr;
}

// The right and bottom edges are exclusive: a box at column 40 with a width of 3 covers 40, 41 and
// 42, and a text starting at 43 is outside it.
bool dentro(const Recuadro &r, int columna, int linea)
{
    return columna >= r.columna && columna < r.columna + r.ancho && linea >= r.linea &&
           linea < r.linea + r.alto;
}

// The callers join this list with '|', both for the failure messages and to search for a fragment
// that may be part of a longer text, which buscar would not find.
QStringList textos(const HojaElectronica &hoja)
{
    QStringList r;
    for (const TextoImpreso &t : hoja.textos)
        r << t.texto;
    return r;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot of the same name. The cells of a row go in
// the order of its addColumn calls, and QFETCH finds them by the column's name.
class TestDisposicionElectronica : public QObject
{
    Q_OBJECT
private slots:
    void cadaCampoEnSuLugar_data();
    void cadaCampoEnSuLugar();
    void nadaSeSuperpone_data();
    void nadaSeSuperpone();
    void leyendasSegunLetraYCliente_data();
    void leyendasSegunLetraYCliente();
    void emisorSinDatoOpcional_data();
    void emisorSinDatoOpcional();
    void sinCaeNoHayDisposicion_data();
    void sinCaeNoHayDisposicion();
};

// Expected positions of the fields of the default test voucher. The line is the same on both
// papers and the column may differ, so one Campo gives two rows: the code box text is at column 37
// on 80 columns and at 42 on A4.
void TestDisposicionElectronica::cadaCampoEnSuLugar_data()
{
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("columna");
    QTest::addColumn<int>("linea");
    struct Campo
    {
        const char *nombre;
        const char *texto; // UTF-8
        int columna80;
        int columnaA4;
        int linea;
    };
    // Amounts are aligned on their right edge, so their column depends on their length: on 80
    // columns "5000,00" starts at 73, "$ 2100,00" at 71 and "$ 12100,00" at 70, and all three end
    // at 80. On A4 they end at 90. The labels of the totals end at 63 and 73 in the same way.
    // Changing an amount in the test voucher therefore moves its expected column too.
    const QList<Campo> campos = {
        {"letra", "A", 40, 45, 1},
        {"codigo", "COD. 01", 37, 42, 3},
        {"emisor", "Distribuidora del Sur S.A.", 0, 0, 0},
        {"domicilio emisor", "Av. Belgrano 1234, Rosario", 0, 0, 1},
        {"condicion emisor", "IVA Responsable Inscripto", 0, 0, 2},
        {"cuit emisor", "CUIT: 30-71234567-9", 0, 0, 3},
        {"inicio de actividades", "Inicio de Actividades: 01/03/2010", 0, 0, 4},
        {"ingresos brutos", "Ingresos Brutos: 021-123456-7", 0, 0, 5},
        {"tipo", "FACTURA", 45, 50, 0},
        {"punto de venta", "Punto de Venta: 00001", 45, 50, 1},
        {"numero", "Comp. Nro: 00000042", 45, 50, 2},
        {"fecha", "Fecha de Emisión: 15/03/2026", 45, 50, 3},
        {"cliente", "Cliente: Almacén Ñandú S.R.L.", 0, 0, 7},
        {"direccion", "Domicilio: San Martín 55, Rosario", 0, 0, 8},
        {"condicion cliente", "Cond. IVA: IVA Responsable Inscripto", 0, 0, 9},
        {"documento", "CUIT: 20-12345678-6", 45, 50, 9},
        {"forma de pago", "Cond. de venta: Contado", 0, 0, 10},
        {"vendedor", "Vendedor: 7", 45, 50, 10},
        {"cantidad", "10", 5, 5, 15},
        {"articulo", "2040 Fideos secos 500 g", 9, 9, 15},
        {"precio", "500,00", 57, 67, 15},
        {"importe de linea", "5000,00", 73, 83, 14},
        {"observacion", "Entregar por la tarde", 0, 0, 39},
        {"subtotal", "Subtotal:", 54, 64, 41},
        {"neto", "Importe Neto Gravado:", 42, 52, 42},
        {"tasa", "IVA 21,00%:", 52, 62, 43},
        {"iva", "$ 2100,00", 71, 81, 43},
        {"total", "$ 12100,00", 70, 80, 44},
        {"cae", "CAE N°: 76123456789012", 25, 22, 53},
        {"vencimiento cae", "Fecha de Vto. de CAE: 25/03/2026", 25, 22, 54},
    };
    for (const Campo &c : campos) {
        // fromUtf8 turns each accented letter into one character. The tag carries the paper before
        // the field's name, which keeps the two rows of a field apart in the report.
        QTest::addRow("80 %s", c.nombre)
            << Formato::Continuo80 << QString::fromUtf8(c.texto) << c.columna80 << c.linea;
        QTest::addRow("A4 %s", c.nombre)
            << Formato::A4 << QString::fromUtf8(c.texto) << c.columnaA4 << c.linea;
    }
}

void TestDisposicionElectronica::cadaCampoEnSuLugar()
{
    QFETCH(Formato, formato);
    QFETCH(QString, texto);
    QFETCH(int, columna);
    QFETCH(int, linea);
    const HojaElectronica hoja = DisposicionElectronica::Disponer(ComprobanteElectronicoDePrueba(), formato);
    const TextoImpreso *t = buscar(hoja, texto);
    // A missing text ends the test here, before the pointer is used, and the message shows every
    // text the sheet does have.
    QVERIFY2(t, qPrintable(textos(hoja).join(QLatin1Char('|'))));
    QCOMPARE(t->columna, columna);
    QCOMPARE(t->linea, linea);
}

// Each type and category, with texts longer than any line and a full grid: every text
// inside the page, apart from the others on its line, off the QR's box, and off the
// letter's box but for the letter itself.
void TestDisposicionElectronica::nadaSeSuperpone_data()
{
    // The pairs of code and category are chosen for their optional blocks. By the rules in
    // leyendasSegunLetraYCliente_data, the A rows bring the IVA apart, category 5 the Ley 27.618
    // legend, and B with category 3 the Ley 27.743 block; B with category 4 goes without them.
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("categoria");
    for (const auto &[nombre, formato] :
         {std::pair{"80", Formato::Continuo80}, std::pair{"A4", Formato::A4}}) {
        QTest::addRow("%s factura A inscripto", nombre) << formato << 1 << 1;
        QTest::addRow("%s nota de credito A monotributo", nombre) << formato << 3 << 5;
        QTest::addRow("%s factura B consumidor final", nombre) << formato << 6 << 3;
        QTest::addRow("%s nota de debito B exento", nombre) << formato << 7 << 4;
    }
}

void TestDisposicionElectronica::nadaSeSuperpone()
{
    QFETCH(Formato, formato);
    QFETCH(int, codigo);
    QFETCH(int, categoria);
    DatosImpresionElectronica d = ComprobanteElectronicoDePrueba(codigo, categoria);
    // 150 characters are more than a line of either paper holds, so a text that Disponer neither
    // cut nor divided would fail the edge check below.
    const QString largo(150, QLatin1Char('X'));
    d.emisor.razonSocial = d.emisor.domicilio = d.comprobante.razonSocial = d.comprobante.direccion = largo;
    d.comprobante.observacion1 = d.comprobante.observacion2 = largo;
    // Payment form 3 goes with a card and a coupon, which are made too long as well.
    d.comprobante.formaPago = 3;
    d.comprobante.tarjeta = d.comprobante.cupon = largo;
    // Fills every line of the grid with wide values. The second value, 999999, is printed just
    // before the description, and the count at the end of the test finds the detail lines by that
    // pair.
    for (LineaImpresion &l : d.comprobante.lineas)
        l = {QStringLiteral("9999"), QStringLiteral("999999"), largo, QStringLiteral("99999999,99"),
             QStringLiteral("999999999,99")};
    d.comprobante.descuento = d.comprobante.recargo = QStringLiteral("1,00");
    d.comprobante.total = QStringLiteral("9999999999,99");
    const HojaElectronica hoja = DisposicionElectronica::Disponer(d, formato);

    // The QR's box is square on paper, within a twentieth of an inch.
    QVERIFY(std::abs(hoja.qr.ancho / double(hoja.caracteresPorPulgada) - hoja.qr.alto / 6.0) < 0.05);
    QVERIFY(hoja.qr.linea + hoja.qr.alto <= hoja.lineas);
    // Must come before front(), which is undefined on an empty list. The expected value is written
    // as size_t because QCOMPARE wants both sides of one type.
    QCOMPARE(hoja.recuadros.size(), size_t(1));
    const Recuadro letra = hoja.recuadros.front();
    // For each line, the column ranges already taken by the texts seen so far, each from its first
    // column to one past its last.
    QMap<int, QList<std::pair<int, int>>> ocupado;
    for (const TextoImpreso &t : hoja.textos) {
        const QString donde = QStringLiteral("%1 en %2,%3").arg(t.texto).arg(t.columna).arg(t.linea);
        // One past the last column, counting one cell per character. A text of 5 at column 75
        // gives 80, which still fits a page of 80 columns.
        const int fin = t.columna + static_cast<int>(t.texto.size());
        QVERIFY2(t.columna >= 0 && fin <= hoja.columnas && t.linea >= 0 && t.linea < hoja.lineas,
                 qPrintable(donde));
        // Goes cell by cell because a long text may start before a box and end after it, with both
        // of its ends outside.
        for (int c = t.columna; c < fin; ++c) {
            QVERIFY2(!dentro(hoja.qr, c, t.linea), qPrintable(donde));
            // The letter is told apart by its length of one character, so this check would let any
            // other text of one character into the box as well.
            QVERIFY2(!dentro(letra, c, t.linea) || t.texto.size() == 1, qPrintable(donde));
        }
        // Texts may touch but not share a cell: after one from 0 to 45, another may start at 45
        // but not at 44. The text's own range is added after this loop, otherwise it would collide
        // with itself.
        for (const auto &[desde, hasta] : ocupado.value(t.linea))
            QVERIFY2(fin <= desde || t.columna >= hasta, qPrintable(donde));
        ocupado[t.linea].append({t.columna, fin});
    }
    // A full grid: 24 lines.
    int lineasDeDetalle = 0;
    // The long texts outside the grid are all X, so the prefix "999999 X" counts detail lines
    // alone. It shows that long descriptions neither push lines out nor add more of them.
    for (const TextoImpreso &t : hoja.textos)
        lineasDeDetalle += t.texto.startsWith(QStringLiteral("999999 X")) ? 1 : 0;
    QCOMPARE(lineasDeDetalle, 24);
}

// The IVA apart on A; the Ley 27.743 block on B to a final consumer alone; RG 5003's
// legend on A to a Monotributista.
void TestDisposicionElectronica::leyendasSegunLetraYCliente_data()
{
    // The last row is the contrast for the Ley 27.743 block: letter B, but a customer who is not a
    // final consumer, so none of the three flags is set.
    QTest::addColumn<int>("codigo");
    QTest::addColumn<int>("categoria");
    QTest::addColumn<bool>("ivaAparte");
    QTest::addColumn<bool>("transparencia");
    QTest::addColumn<bool>("monotributo");
    QTest::newRow("factura A inscripto") << 1 << 1 << true << false << false;
    QTest::newRow("nota de debito A monotributo") << 2 << 5 << true << false << true;
    QTest::newRow("factura B consumidor final") << 6 << 3 << false << true << false;
    QTest::newRow("nota de credito B consumidor final") << 8 << 3 << false << true << false;
    QTest::newRow("factura B exento") << 6 << 4 << false << false << false;
}

void TestDisposicionElectronica::leyendasSegunLetraYCliente()
{
    QFETCH(int, codigo);
    QFETCH(int, categoria);
    QFETCH(bool, ivaAparte);
    QFETCH(bool, transparencia);
    QFETCH(bool, monotributo);
    for (const Formato formato : {Formato::Continuo80, Formato::A4}) {
        const HojaElectronica hoja =
            DisposicionElectronica::Disponer(ComprobanteElectronicoDePrueba(codigo, categoria), formato);
        // Joined for the fragment searches further down, where the law's number stands inside a
        // longer legend.
        const QString todo = textos(hoja).join(QLatin1Char('|'));
        QCOMPARE(buscar(hoja, QStringLiteral("IVA 21,00%:")) != nullptr, ivaAparte);
        QCOMPARE(buscar(hoja, QStringLiteral("Importe Neto Gravado:")) != nullptr, ivaAparte);
        const int l = DisposicionElectronica::PrimeraLineaLeyendas;
        // The three lines must be consecutive from PrimeraLineaLeyendas. The contained IVA is
        // taken out of a price that includes it: 10000,00 x 21 / 121 = 1735,537, which rounds to
        // 1735,54.
        const std::vector<std::pair<QString, int>> bloque = {
            {QStringLiteral("Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)"), l},
            {QStringLiteral("IVA Contenido: $ 1735,54"), l + 1},
            {QStringLiteral("Otros Impuestos Nacionales Indirectos: $ 0,00"), l + 2}};
        for (const auto &[texto, linea] : bloque) {
            const TextoImpreso *t = buscar(hoja, texto);
            // Fails both when a line is missing and when one is printed without being due. The
            // position is then compared for a text that was found, so a null pointer is not
            // followed.
            QVERIFY2((t != nullptr) == transparencia, qPrintable(todo));
            if (t)
                QCOMPARE(t->linea, linea);
        }
        // The exact lookups above would miss a legend with other wording, so the law's number is
        // searched for in the whole sheet too.
        QCOMPARE(todo.contains(QStringLiteral("Ley 27.743")), transparencia);
        QCOMPARE(todo.contains(QStringLiteral("Ley Nº 27.618")), monotributo);
        // Holds for the codes in this table: 1 and 2 are letter A, 6 and 8 letter B. A row with
        // another kind of code would need this line changed.
        const QString letra = codigo <= 3 ? QStringLiteral("A") : QStringLiteral("B");
        QVERIFY(buscar(hoja, letra));
        // The code is padded to two digits: 6 is looked for as "COD. 06".
        QVERIFY(buscar(hoja, QStringLiteral("COD. %1").arg(codigo, 2, 10, QLatin1Char('0'))));
    }
}

// The issuer's settings that may be unset print no label either.
void TestDisposicionElectronica::emisorSinDatoOpcional_data()
{
    // The label and its value are printed as one text, such as "Ingresos Brutos: 021-123456-7", so
    // the test looks for the label as a fragment.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("rotulo");
    QTest::newRow("sin inicio de actividades") << "inicio"
                                               << "Inicio de Actividades";
    QTest::newRow("sin ingresos brutos") << "ingresos"
                                         << "Ingresos Brutos";
}

void TestDisposicionElectronica::emisorSinDatoOpcional()
{
    QFETCH(QString, campo);
    QFETCH(QString, rotulo);
    DatosImpresionElectronica d = ComprobanteElectronicoDePrueba();
    // Unset takes two forms here: a null date for the start of activities, and a string of spaces
    // for Ingresos Brutos, which has to count as empty.
    if (campo == QLatin1String("inicio"))
        d.emisor.inicioActividades = QDate();
    else
        d.emisor.ingresosBrutos = QStringLiteral("  ");
    for (const Formato formato : {Formato::Continuo80, Formato::A4}) {
        const HojaElectronica hoja = DisposicionElectronica::Disponer(d, formato);
        const QString todo = textos(hoja).join(QLatin1Char('|'));
        QVERIFY2(!todo.contains(rotulo), qPrintable(todo));
        // The rest of the issuer stays where it was.
        QVERIFY2(buscar(hoja, QStringLiteral("CUIT: 30-71234567-9")), qPrintable(todo));
    }
}

void TestDisposicionElectronica::sinCaeNoHayDisposicion_data()
{
    // Each motivo is a fragment of the refusal, enough to show that the voucher was refused for
    // the field that was spoiled and not for another one.
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("sin CAE") << "cae"
                             << "no tiene CAE";
    QTest::newRow("CAE en blanco") << "cae en blanco"
                                   << "no tiene CAE";
    QTest::newRow("CAE de 13 digitos") << "cae corto"
                                       << "no es valido";
    QTest::newRow("sin vencimiento") << "vencimiento"
                                     << "vencimiento de su CAE";
    QTest::newRow("tipo no electronico") << "tipo"
                                         << "no es uno electronico";
    QTest::newRow("letra de otro tipo") << "letra"
                                        << "La letra del comprobante";
    QTest::newRow("sin punto de venta") << "punto de venta"
                                        << "punto de venta";
    QTest::newRow("numero de 9 digitos") << "numero"
                                         << "El numero";
    QTest::newRow("sin QR") << "qr"
                            << "codigo QR";
}

void TestDisposicionElectronica::sinCaeNoHayDisposicion()
{
    QFETCH(QString, campo);
    QFETCH(QString, motivo);
    DatosImpresionElectronica d = ComprobanteElectronicoDePrueba();
    // The untouched voucher must be accepted first, otherwise the refusal below could come from
    // the test data and not from the one field changed. An empty string means no objection.
    QVERIFY(DisposicionElectronica::Rechazo(d).isEmpty());
    // One field is spoiled per row. Number 100000000 has nine digits where the printed form has
    // eight, as in 00000042, and letter 2 disagrees with the voucher's code. A row whose campo
    // matches no branch leaves the voucher good and fails at the check of the reason.
    if (campo == QLatin1String("cae"))
        d.cae.clear();
    else if (campo == QLatin1String("cae en blanco"))
        d.cae = QStringLiteral("   ");
    else if (campo == QLatin1String("cae corto"))
        d.cae = QStringLiteral("7612345678901");
    else if (campo == QLatin1String("vencimiento"))
        d.vencimientoCae = QDate();
    else if (campo == QLatin1String("tipo"))
        d.codigoComprobante = 11;
    else if (campo == QLatin1String("letra"))
        d.comprobante.letra = 2;
    else if (campo == QLatin1String("punto de venta"))
        d.puntoVenta = 0;
    else if (campo == QLatin1String("numero"))
        d.numero = 100000000;
    else if (campo == QLatin1String("qr"))
        d.qr.clear();
    const QString rechazo = DisposicionElectronica::Rechazo(d);
    QVERIFY2(rechazo.contains(motivo), qPrintable(rechazo));
    QVERIFY(rechazo.endsWith(QLatin1String("no se imprime.")));
    // Disponer has to refuse by itself, on both papers, so a caller that does not ask Rechazo
    // first gets an exception and no sheet.
    for (const Formato formato : {Formato::Continuo80, Formato::A4})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DisposicionElectronica::Disponer(d, formato));
}

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
FACTURACION_CORE_TEST_MAIN(TestDisposicionElectronica)
#include "tst_disposicion_electronica.moc"
