// Text and number helpers under the comma locale.
#include "Comprobante.h"
#include "TestEnvironment.h"
#include "Utiles.h"
#include "Valida.h"

class TestUtiles : public QObject
{
    Q_OBJECT
private slots:
    void rellenarIzquierda_data();
    void rellenarIzquierda();
    void filtros_data();
    void filtros();
    void filtroDosDecimales_data();
    void filtroDosDecimales();
    void numeroDerecha_data();
    void numeroDerecha();
    void numeroDerechaRechazaTexto();
    void textoDerecha();
    void redondear2_data();
    void redondear2();
    void textosDeNumero_data();
    void textosDeNumero();
    void fechas_data();
    void fechas();
    void textoDeUnaLinea_data();
    void textoDeUnaLinea();
};

void TestUtiles::rellenarIzquierda_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("relleno");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("blancos alrededor") << " 12 "
                                       << "0" << 4 << "0012";
    QTest::newRow("mas largo no se corta") << "123456789"
                                           << "0" << 8 << "123456789";
    QTest::newRow("vacio") << ""
                           << "0" << 4 << "0000";
    QTest::newRow("controles recortados") << "\t7\r\n"
                                          << "0" << 4 << "0007";
    QTest::newRow("relleno de dos") << "5"
                                    << "ab" << 3 << "abab5";
    QTest::newRow("ancho justo") << "0001"
                                 << "0" << 4 << "0001";
}

void TestUtiles::rellenarIzquierda()
{
    QFETCH(QString, texto);
    QFETCH(QString, relleno);
    QFETCH(int, ancho);
    QFETCH(QString, esperado);
    QCOMPARE(RellenarIzquierda(texto, relleno, ancho), esperado);
}

void TestUtiles::filtros_data()
{
    QTest::addColumn<QChar>("tecla");
    QTest::addColumn<QString>("celda");
    QTest::addColumn<QChar>("entero");
    QTest::addColumn<QChar>("decimal");
    const QChar rechazo(TeclaRechazada);
    QTest::newRow("digito") << QChar(u'7') << "12" << QChar(u'7') << QChar(u'7');
    QTest::newRow("letra") << QChar(u'a') << "12" << rechazo << rechazo;
    QTest::newRow("menos") << QChar(u'-') << "-12" << QChar(u'-') << QChar(u'-');
    QTest::newRow("punto sin separador") << QChar(u'.') << "12" << QChar(u'.') << QChar(u',');
    QTest::newRow("coma sin separador") << QChar(u',') << "12" << QChar(u',') << QChar(u',');
    QTest::newRow("segundo separador") << QChar(u'.') << "12,5" << QChar(u'.') << rechazo;
    QTest::newRow("retroceso") << QChar(8) << "12,5" << QChar(8) << QChar(8);
    QTest::newRow("enter") << QChar(13) << "" << QChar(13) << QChar(13);
    QTest::newRow("blanco") << QChar(u' ') << "" << rechazo << rechazo;
}

void TestUtiles::filtros()
{
    QFETCH(QChar, tecla);
    QFETCH(QString, celda);
    QFETCH(QChar, entero);
    QFETCH(QChar, decimal);
    QCOMPARE(FiltroEntero(tecla), entero);
    QCOMPARE(FiltroDecimal(tecla, celda), decimal);
}

void TestUtiles::filtroDosDecimales_data()
{
    QTest::addColumn<QChar>("tecla");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("pasa");
    QTest::newRow("primer decimal") << QChar(u'5') << "10," << true;
    QTest::newRow("segundo decimal") << QChar(u'5') << "10,5" << true;
    QTest::newRow("tercer decimal") << QChar(u'5') << "10,55" << false;
    QTest::newRow("entero sin separador") << QChar(u'5') << "1055" << true;
    QTest::newRow("retroceso tras dos decimales") << QChar(8) << "10,55" << true;
    QTest::newRow("enter tras dos decimales") << QChar(13) << "10,55" << true;
    QTest::newRow("celda vacia") << QChar(u'1') << "" << true;
}

void TestUtiles::filtroDosDecimales()
{
    QFETCH(QChar, tecla);
    QFETCH(QString, texto);
    QFETCH(bool, pasa);
    QCOMPARE(FiltroDosDecimales(tecla, texto), pasa ? tecla : QChar(TeclaRechazada));
}

void TestUtiles::numeroDerecha_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ancho");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("vacio") << "" << 10 << "      0,00";
    QTest::newRow("un decimal") << "1234,5" << 10 << "   1234,50";
    QTest::newRow("mas largo que el ancho") << "1234,5" << 5 << "1234,50";
    QTest::newRow("conserva centavos grandes") << "123456789,25" << 0 << "123456789,25";
    QTest::newRow("casi diez a la trece") << "9999999999999,99" << 0 << "9999999999999,99";
    QTest::newRow("ya formateado") << "    12,30" << 10 << "     12,30";
    QTest::newRow("medio centavo sube") << "1,125" << 0 << "1,13";
    QTest::newRow("negativo") << "-0,005" << 8 << "   -0,01";
    QTest::newRow("cero negativo") << "-0,001" << 0 << "0,00";
    // No exponent text within the range of a NUMERIC(18,2) column.
    QTest::newRow("diez a la trece") << "10000000000000" << 0 << "10000000000000,00";
    QTest::newRow("diez a la dieciseis") << "10000000000000000" << 0 << "10000000000000000,00";
}

void TestUtiles::numeroDerecha()
{
    QFETCH(QString, texto);
    QFETCH(int, ancho);
    QFETCH(QString, esperado);
    QCOMPARE(NumeroDerecha(texto, ancho), esperado);
}

void TestUtiles::numeroDerechaRechazaTexto()
{
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, NumeroDerecha(QStringLiteral("12a"), 10));
    // The operator reads the text refused and how to write a number, in Spanish.
    try {
        LeerNumero(QStringLiteral("1-2"));
        QFAIL("'1-2' was read as a number");
    } catch (const ErrorConversion &error) {
        QCOMPARE(error.mensaje(),
                 QStringLiteral("\"1-2\" no es un numero: escribalo con cifras, un solo separador "
                                "decimal (,) y sin separador de miles."));
    }
    // The point is not the regional separator: it does not read as a number.
    QVERIFY_THROWS_EXCEPTION(ErrorConversion, NumeroDerecha(QStringLiteral("12.5"), 10));
}

void TestUtiles::textoDerecha()
{
    QCOMPARE(TextoDerecha(QString(), 5), QStringLiteral("    0"));
    QCOMPARE(TextoDerecha(QStringLiteral("12"), 5), QStringLiteral("   12"));
    QCOMPARE(TextoDerecha(QStringLiteral("123456"), 5), QStringLiteral("123456"));
}

void TestUtiles::redondear2_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    QTest::newRow("medio sube") << 1.125 << 1.13;
    QTest::newRow("medio negativo baja") << -1.125 << -1.13;
    QTest::newRow("debajo de medio") << 2.3449 << 2.34;
    QTest::newRow("binario bajo la mitad") << 2.675 << 2.67;
    QTest::newRow("binario sobre la mitad") << 2.345 << 2.35;
    QTest::newRow("entero") << 10.0 << 10.0;
    QTest::newRow("porcentaje") << 9.99 * 0.9 << 8.99;
    QTest::newRow("acarreo") << 9.9951 << 10.0;
    QTest::newRow("grande bajo la mitad") << 123456789.255 << 123456789.25;
}

void TestUtiles::redondear2()
{
    QFETCH(double, valor);
    QFETCH(double, esperado);
    QCOMPARE(Redondear2(valor), esperado);
}

// The voucher number as shown, as stored, and its counter row.
void TestUtiles::textosDeNumero_data()
{
    QTest::addColumn<int>("letra");
    QTest::addColumn<qint64>("sucursal");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<QString>("conLetra");
    QTest::addColumn<QString>("almacenado");
    QTest::addColumn<qint64>("clave");
    QTest::newRow("A 12 345") << 1 << qint64(12) << qint64(345) << "A 0012-00000345"
                              << "0012-00000345" << qint64(112);
    QTest::newRow("B 1 1") << 2 << qint64(1) << qint64(1) << "B 0001-00000001"
                           << "0001-00000001" << qint64(201);
    QTest::newRow("sucursal de cinco cifras") << 1 << qint64(12345) << qint64(345) << "A 12345-00000345"
                                              << "12345-00000345" << qint64(12445);
    QTest::newRow("numero de nueve cifras") << 2 << qint64(7) << qint64(123456789) << "B 0007-123456789"
                                            << "0007-123456789" << qint64(207);
}

void TestUtiles::textosDeNumero()
{
    QFETCH(int, letra);
    QFETCH(qint64, sucursal);
    QFETCH(qint64, numero);
    QFETCH(QString, conLetra);
    QFETCH(QString, almacenado);
    QFETCH(qint64, clave);
    QCOMPARE(Comprobante::NumeroConLetra(letra, sucursal, numero), conLetra);
    QCOMPARE(Comprobante::NumeroAlmacenado(sucursal, numero), almacenado);
    QCOMPARE(Comprobante::ClaveContador(letra, sucursal), clave);
}

void TestUtiles::fechas_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("fecha"); // invalid: none
    QTest::addColumn<QString>("rechazo");
    QTest::newRow("completa") << "01/03/2026" << QDate(2026, 3, 1) << QString();
    QTest::newRow("partes cortas") << " 1/3/2026 " << QDate(2026, 3, 1) << QString();
    QTest::newRow("29 de febrero bisiesto") << "29/02/2024" << QDate(2024, 2, 29) << QString();
    QTest::newRow("31 de febrero") << "31/02/2026" << QDate() << "La fecha 31/02/2026 no existe.";
    QTest::newRow("29 de febrero comun") << "29/02/2025" << QDate() << "La fecha 29/02/2025 no existe.";
    QTest::newRow("31 de abril") << "31/04/2026" << QDate() << "La fecha 31/04/2026 no existe.";
    QTest::newRow("mes 13") << "01/13/2026" << QDate() << "La fecha 01/13/2026 no existe.";
    QTest::newRow("año de dos cifras")
        << "01/03/26" << QDate() << "La fecha 01/03/26 esta incompleta: escribala como dd/mm/aaaa.";
    QTest::newRow("letras") << "1/mar/2026" << QDate()
                            << "La fecha 1/mar/2026 esta incompleta: escribala como dd/mm/aaaa.";
}

void TestUtiles::fechas()
{
    QFETCH(QString, texto);
    QFETCH(QDate, fecha);
    QFETCH(QString, rechazo);
    QCOMPARE(LeerFecha(texto).value_or(QDate()), fecha);
    QCOMPARE(RechazoFecha(texto), rechazo);
    QCOMPARE(FechaInexistente(texto), rechazo.endsWith(QLatin1String("no existe.")));
}

// What a one-line field keeps of a text, and where a text is cut to a length.
void TestUtiles::textoDeUnaLinea_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largo");
    QTest::addColumn<QString>("limpio");
    QTest::addColumn<QString>("cortado");
    const QString cara = QStringLiteral("\U0001F600");
    const QString familia = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QTest::newRow("sin nada que quitar") << "Ñandú S.A." << 4 << "Ñandú S.A."
                                         << "Ñand";
    QTest::newRow("tab, saltos, C1, DEL") << QStringLiteral("a\tb\r\nc\u0085d\u009fe\u007f") << 50 << "abcde"
                                          << QStringLiteral("a\tb\r\nc\u0085d\u009fe\u007f");
    QTest::newRow("separador de lineas")
        << QStringLiteral("a\u2028b\u2029c") << 50 << "abc" << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("par entero") << QStringLiteral("ab") + cara << 3 << QStringLiteral("ab") + cara << "ab";
    QTest::newRow("mitades sueltas") << QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b") +
                                            QChar(0xD800)
                                     << 50 << "ab"
                                     << QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b") +
                                            QChar(0xD800);
    QTest::newRow("acento combinado")
        << QStringLiteral("cafe\u0301") << 4 << QStringLiteral("cafe\u0301") << "caf";
    QTest::newRow("secuencia de emoji")
        << QStringLiteral("x") + familia << 6 << QStringLiteral("x") + familia << "x";
    QTest::newRow("largo cero") << "abc" << 0 << "abc"
                                << "";
}

void TestUtiles::textoDeUnaLinea()
{
    QFETCH(QString, texto);
    QFETCH(int, largo);
    QFETCH(QString, limpio);
    QFETCH(QString, cortado);
    QCOMPARE(TextoDeUnaLinea(texto), limpio);
    QCOMPARE(CortarEnCaracteres(texto, largo), cortado);
}

FACTURACION_CORE_TEST_MAIN(TestUtiles)
#include "tst_utiles.moc"
