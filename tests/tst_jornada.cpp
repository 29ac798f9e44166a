// A day at the counter in one voucher window, by keys only: every voucher has
// another customer category, payment and document type than the one before, and
// after each the letter shown, stored, counted and printed agree, and the payment
// printed is the one chosen.
#include "Aplicacion.h"
#include "CaptionsEnteros.h"
#include "FechaEdit.h"
#include "FlatEdit.h"
#include "FlatPanel.h"
#include "ImpresoraQueAnota.h"
#include "MessageBoxWatcher.h"
#include "NumeroEdit.h"
#include "TBuscarCliente.h"
#include "TBuscaStock.h"
#include "TestMain.h"
#include "TfDireccion.h"
#include "TFGrabando.h"
#include "TFImpresoras.h"
#include "TfVendedores.h"
#include "VentanaDePrueba.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// Printers by position in Impresoras.ini: letter A to 3, letter B to 4.
constexpr int ImpresoraA = 3;
constexpr int ImpresoraB = 4;

struct Voucher
{
    const char *cliente; // chosen by lookup, or typed as a new customer when nuevo
    bool nuevo;
    int bajadasIVA;      // Down arrows in the IVA group of a new customer
    int pulsacionesTipo; // Ctrl+T from Factura
    int formaPago;       // 1 Contado, 2 Cta.Cte., 3 Tarjeta
    const char *letra;   // expected
    int numero;          // expected
};

} // namespace

class TestJornada : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unDiaDeMostrador();
    void numerosYaEmitidos();
    void segundaEleccionDeCliente_data();
    void segundaEleccionDeCliente();
    void fila24ConDescuento();
    void inicioDeLosTextos();
    void fechaDesdeElDia_data();
    void fechaDesdeElDia();
    void letraLegible_data();
    void letraLegible();
    void vueltaAtrasDesdeConfirma();
    void captionsEnteros();

private:
    void cargar(const Voucher &v);
    // "Confirma" with the print confirmed; the number shown, empty when none was.
    QString confirmar();
    QString ultimo(const QString &columna) const
    {
        return m_prueba->db
            .scalar(QStringLiteral("SELECT %1 FROM CUENTASMOVIMIENTOS WHERE IDCUENTASMOVIMIENTOS = "
                                   "(SELECT MAX(IDCUENTASMOVIMIENTOS) FROM CUENTASMOVIMIENTOS)")
                        .arg(columna))
            .toString();
    }
    static void tecla(Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        VentanaDePrueba::tecla(key, mod);
    }
    static void enter() { VentanaDePrueba::enter(); }
    static void escribir(const QString &texto) { VentanaDePrueba::escribir(texto); }
    static QWidget *foco() { return QApplication::focusWidget(); }

    std::unique_ptr<VentanaDePrueba> m_prueba;
    QList<Trabajo> m_trabajos;
};

void TestJornada::init()
{
    m_prueba = std::make_unique<VentanaDePrueba>();
    QVERIFY(m_prueba->db.isValid());
    QVERIFY(AnotarTrabajos(m_prueba->db.folder(), m_trabajos));
}

void TestJornada::cleanup()
{
    PlatformPrinter::setFactory({});
    m_prueba.reset();
}

// Types one voucher from the cleared window up to "Confirma", as an operator does.
void TestJornada::cargar(const Voucher &v)
{
    TfFacturacion *w = m_prueba->ventana.get();
    QCOMPARE(foco(), w->Cabecera()->RazonSocial());
    if (v.nuevo) {
        escribir(QString::fromUtf8(v.cliente));
        VentanaDePrueba::alAbrir(fDireccion, [] { fDireccion->done(1); });
        enter(); // the address dialog opens on the way into the address
        m_prueba->esperarVentana();
        QCOMPARE(foco(), w->Cabecera()->Direccion());
        enter();
        escribir(QStringLiteral("20-99999999-9"));
        enter();
        escribir(QStringLiteral("223-5550000"));
    } else {
        m_prueba->elegirCliente(QString::fromUtf8(v.cliente));
        for (int i = 0; i < 3; ++i)
            enter();
        QCOMPARE(foco(), w->Cabecera()->Telefono());
    }
    enter();
    const bool noInscripto = w->Cabecera()->BotonCategoria(2)->isChecked();
    if (!noInscripto) {
        // The group is reached at its checked button whatever button had the focus before.
        auto *boton = qobject_cast<QRadioButton *>(foco());
        QVERIFY2(boton && boton->parentWidget() == w->Cabecera()->GrupoIVA(),
                 "Enter from the phone skipped the IVA group");
        QVERIFY(boton->isChecked());
        for (int i = 0; i < v.bajadasIVA; ++i)
            tecla(Qt::Key_Down);
        enter();
    }
    QCOMPARE(foco(), w->Cabecera()->Sucursal());
    QCOMPARE(w->Cabecera()->BotonLetraA()->isChecked(), QByteArray(v.letra) == "A");
    QCOMPARE(w->Cabecera()->BotonLetraB()->isChecked(), QByteArray(v.letra) == "B");
    enter();
    QCOMPARE(foco(), w->Cabecera()->NroFactura());
    QCOMPARE(w->Cabecera()->NroFactura()->valorEntero(), v.numero);
    for (int i = 0; i < v.pulsacionesTipo; ++i)
        tecla(Qt::Key_T, Qt::ControlModifier);
    enter();
    enter();
    enter();
    QCOMPARE(foco(), w->eVendedor);
    enter();
    const bool recibo = w->FTipoComprobante == Comprobante::Recibo;
    if (!recibo) {
        QCOMPARE(foco(), w->LineasFac);
        for (const char *codigo : {"1001", "2001"}) {
            escribir(QStringLiteral("3"));
            enter();
            escribir(QString::fromLatin1(codigo));
            for (int i = 0; i < 4; ++i) // code, price, discount, discounted price
                enter();
        }
        enter(); // an empty line ends the lines
    }
    QCOMPARE(foco(), w->Linea1);
    escribir(QStringLiteral("ENTREGA EN LOCAL"));
    enter();
    enter();
    auto *pago = qobject_cast<QRadioButton *>(foco());
    QVERIFY2(pago && pago->parentWidget() == w->ePago, "Enter from the observations skipped the payment");
    QVERIFY(pago->isChecked());
    for (int i = 1; i < v.formaPago; ++i)
        tecla(Qt::Key_Down);
    enter();
    if (v.formaPago == 3) {
        QCOMPARE(foco(), w->eTarjeta);
        escribir(QStringLiteral("VISA"));
        enter();
        escribir(QStringLiteral("0815"));
        enter();
    }
    if (recibo) {
        QCOMPARE(foco(), w->eRecibo);
        escribir(QStringLiteral("150"));
        enter();
    }
    QCOMPARE(foco(), w->eDescG);
    enter();
    enter();
    QCOMPARE(foco(), w->FlatButton1);
    QCOMPARE(w->FFormaPago, v.formaPago);
}

void TestJornada::unDiaDeMostrador()
{
    // Counters at the start: A and B of branch 1 both at 41.
    const Voucher dia[] = {
        {"GALLO", false, 0, 0, 1, "B", 42},            // C.Final, Factura, cash
        {"Gabriel", false, 0, 1, 2, "A", 42},          // Inscripto, Nota de Debito, current account
        {"BAZAR", false, 0, 0, 1, "B", 43},            // No Inscripto after an A voucher, Factura, cash
        {"KIOSCO LA ESQUINA", true, 3, 2, 3, "B", 44}, // new Monotributo, Nota de Credito, card
        {"garcia", false, 0, 3, 2, "B", 45},           // Exento, Recibo, current account
        {"FERRETERIA", false, 0, 0, 3, "A", 43},       // Inscripto again, Factura, card
    };
    const char *const pagos[] = {"Contado", "Cta.Cte.", "Tarjeta"};
    const char *const categorias[] = {"RESPONSABLE INSCRIPTO", "RESPONSABLE NO INSCRIPTO", "CONSUMIDOR FINAL",
                                      "EXENTO", "RESPONSABLE MONOTRIBUTO"};
    MessageBoxWatcher mensajes;
    TfFacturacion *w = m_prueba->mostrar();
    for (const Voucher &v : dia) {
        const QString caso = QString::fromLatin1(v.cliente);
        cargar(v);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("typing the voucher for ") + caso));
        const bool factura = w->FTipoComprobante == Comprobante::Factura;
        const int categoria = w->Cabecera()->CategoriaIVA();
        const int trabajosAntes = static_cast<int>(m_trabajos.size());
        QString confirmado;
        VentanaDePrueba::alAbrir(FGrabando, [&confirmado] {
            confirmado = FGrabando->FlatPanel1->text();
            FGrabando->done(1);
        });
        tecla(Qt::Key_Space); // "Confirma"
        m_prueba->esperarVentana();
        QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));

        const int letra = QByteArray(v.letra) == "A" ? 1 : 2;
        const QString numero = QStringLiteral("0001-%1").arg(v.numero, 8, 10, QLatin1Char('0'));
        QCOMPARE(
            m_prueba->db
                .scalar(QStringLiteral("SELECT NUMERO FROM CUENTASMOVIMIENTOS WHERE IDCUENTASMOVIMIENTOS = "
                                       "(SELECT MAX(IDCUENTASMOVIMIENTOS) FROM CUENTASMOVIMIENTOS)"))
                .toString(),
            numero);
        QCOMPARE(m_prueba->db
                     .scalar(QStringLiteral("SELECT VALOR FROM CODIGOS WHERE ID = %1").arg(100 * letra + 1))
                     .toInt(),
                 v.numero);
        if (factura) {
            QCOMPARE(confirmado, QString::fromLatin1(v.letra) + QLatin1Char(' ') + numero);
            QCOMPARE(m_trabajos.size(), trabajosAntes + 2);
            for (const Trabajo &copia : m_trabajos.mid(trabajosAntes)) {
                QCOMPARE(copia.impresora, letra == 1 ? ImpresoraA : ImpresoraB);
                QVERIFY(copia.textos.contains(QString::fromLatin1(pagos[v.formaPago - 1])));
                QVERIFY(copia.textos.contains(QString::fromLatin1(categorias[categoria - 1])));
                for (const char *otro : pagos)
                    if (qstrcmp(otro, pagos[v.formaPago - 1]) != 0)
                        QVERIFY(!copia.textos.contains(QString::fromLatin1(otro)));
            }
        } else {
            QVERIFY(confirmado.isEmpty());
            QCOMPARE(m_trabajos.size(), trabajosAntes);
        }
        // Cleared for the next one.
        QCOMPARE(foco(), w->Cabecera()->RazonSocial());
        QVERIFY(w->Cabecera()->RazonSocial()->text().isEmpty());
    }
    QCOMPARE(m_prueba->db
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE RAZONSOCIAL = "
                                        "'KIOSCO LA ESQUINA' AND IVA = 5"))
                 .toInt(),
             1);
}

QString TestJornada::confirmar()
{
    QString confirmado;
    VentanaDePrueba::alAbrir(FGrabando, [&confirmado] {
        confirmado = FGrabando->FlatPanel1->text();
        FGrabando->done(1);
    });
    tecla(Qt::Key_Space); // "Confirma"
    m_prueba->esperarVentana();
    return confirmado;
}

// A day in which numbers issued earlier are typed again, in force or annulled:
// refused before anything is stored, with the next free number proposed and the
// voucher kept; a free number below the counter is the operator's repair, and what
// follows it is proposed past the numbers in force above it.
void TestJornada::numerosYaEmitidos()
{
    struct Caso
    {
        Voucher voucher; // the number there is the one proposed
        int tecleado;    // 0: the proposal is kept
        const char *rechazo;
        int grabado;
    };
    // Counters at the start: A and B of branch 1 both at 41; the test data issued A 7
    // and 9, B 6 (annulled), 8 and 10.
    const Caso dia[] = {
        {{"Gabriel", false, 0, 0, 1, "A", 42},
         7,
         "El numero A 0001-00000007 ya fue emitido. Se propone el 0001-00000042.",
         42},
        {{"GALLO", false, 0, 0, 2, "B", 42},
         6,
         "El numero B 0001-00000006 ya fue emitido. Se propone el 0001-00000042.",
         42},
        {{"BAZAR", false, 0, 1, 1, "B", 43},
         42,
         "El numero B 0001-00000042 ya fue emitido. Se propone el 0001-00000043.",
         43},
        {{"Gabriel", false, 0, 0, 3, "A", 43}, 41, nullptr, 41},    // a repair below the counter
        {{"Gabriel", false, 0, 1, 2, "A", 43}, 0, nullptr, 43},     // past the 42 in force
        {{"FERRETERIA", false, 0, 0, 1, "A", 44}, 40, nullptr, 40}, // the one left free
        {{"Gabriel", false, 0, 2, 1, "A", 44}, 0, nullptr, 44},     // past 41 to 43
    };
    MessageBoxWatcher cajas;
    TfFacturacion *w = m_prueba->mostrar();
    const auto contar = [this](int numero) {
        return m_prueba->db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CUENTASMOVIMIENTOS WHERE NUMERO = '0001-%1'")
                        .arg(numero, 8, 10, QLatin1Char('0')))
            .toInt();
    };
    for (const Caso &c : dia) {
        const QString letra = QString::fromLatin1(c.voucher.letra);
        cargar(c.voucher);
        if (QTest::currentTestFailed())
            QFAIL(
                qPrintable(QStringLiteral("typing the voucher for ") + QString::fromUtf8(c.voucher.cliente)));
        if (c.tecleado != 0) {
            w->Cabecera()->NroFactura()->setFocus();
            w->Cabecera()->NroFactura()->selectAll();
            escribir(QString::number(c.tecleado));
            w->FlatButton1->setFocus();
        }
        if (c.rechazo) {
            const int antes = contar(c.tecleado);
            tecla(Qt::Key_Space); // "Confirma"
            m_prueba->esperarVentana();
            QCOMPARE(cajas.texts(), QStringList{QString::fromUtf8(c.rechazo)});
            QCOMPARE(contar(c.tecleado), antes);
            // The voucher stays, with the next free number.
            QVERIFY(!w->Cabecera()->RazonSocial()->text().isEmpty());
            QCOMPARE(w->Cabecera()->NroFactura()->valorEntero(), c.grabado);
            cajas.clear();
        }
        const bool factura = w->FTipoComprobante == Comprobante::Factura;
        const QString numero = QStringLiteral("0001-%1").arg(c.grabado, 8, 10, QLatin1Char('0'));
        const int antes = contar(c.grabado);
        QCOMPARE(confirmar(), factura ? letra + QLatin1Char(' ') + numero : QString());
        QVERIFY2(cajas.texts().isEmpty(), qPrintable(cajas.texts().join(QLatin1Char('|'))));
        QCOMPARE(contar(c.grabado), antes + 1);
        QCOMPARE(ultimo(QStringLiteral("NUMERO")), numero);
        QVERIFY(w->Cabecera()->RazonSocial()->text().isEmpty());
    }
}

// The operator picks one customer, then another on the same voucher: the header is
// the second one's whole, and what it lacks is empty, on screen, stored and printed.
void TestJornada::segundaEleccionDeCliente_data()
{
    QTest::addColumn<QString>("primero");
    QTest::addColumn<QString>("segundo");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<QString>("direccion");
    QTest::addColumn<QString>("telefono");
    QTest::addColumn<QString>("vendedor");
    QTest::addColumn<int>("idVendedor");
    QTest::addColumn<QString>("numeroVendedor");
    // Gabriel Diaz: address, phone, salesperson 7 and a discount of 10; GALLO HNOS has none of them.
    QTest::newRow("sin direccion, telefono ni vendedor") << "Gabriel"
                                                         << "GALLO"
                                                         << "B"
                                                         << ""
                                                         << ""
                                                         << "" << 0 << "";
    // Without an IVA category either: the header shows Inscripto, as a cleared one does.
    QTest::newRow("sin categoria") << "Gabriel"
                                   << "LÓPEZ"
                                   << "A"
                                   << ""
                                   << ""
                                   << "" << 0 << "";
    // The other way round: the second one's salesperson replaces none.
    QTest::newRow("con vendedor tras uno sin nada") << "GALLO"
                                                    << "FERRETERIA"
                                                    << "A"
                                                    << ""
                                                    << ""
                                                    << "(12) PEREZ Luis" << 3 << "12";
}

void TestJornada::segundaEleccionDeCliente()
{
    QFETCH(QString, primero);
    QFETCH(QString, segundo);
    QFETCH(QString, letra);
    QFETCH(QString, direccion);
    QFETCH(QString, telefono);
    QFETCH(QString, vendedor);
    QFETCH(int, idVendedor);
    QFETCH(QString, numeroVendedor);
    m_prueba->db.exec(QStringLiteral(
        "INSERT INTO CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA, COMUNICACIONES, DESCUENTO, "
        "SALDO, "
        "IDVENDEDOR) VALUES (9, '20-11111111-1', 0, 'LÓPEZ, JUAN CARLOS', 3, NULL, 0, 0, 0, 0)"));
    MessageBoxWatcher mensajes;
    TfFacturacion *w = m_prueba->mostrar();
    m_prueba->elegirCliente(primero);
    QVERIFY(w->Cabecera()->RazonSocial()->text().startsWith(primero, Qt::CaseInsensitive));

    // The second pick and on through the voucher, by keys.
    const QByteArray nombre = segundo.toUtf8();
    const QByteArray letraEsperada = letra.toLatin1();
    cargar({nombre.constData(), false, 0, 0, 1, letraEsperada.constData(), 42});
    if (QTest::currentTestFailed())
        return;
    QVERIFY(w->Cabecera()->RazonSocial()->text().startsWith(segundo, Qt::CaseInsensitive));
    QCOMPARE(w->Cabecera()->Direccion()->text(), direccion);
    QCOMPARE(w->Cabecera()->Telefono()->text(), telefono);
    QCOMPARE(w->eVendedor->text(), vendedor);
    QCOMPARE(w->FIdVendedor, qint64(idVendedor));
    QCOMPARE(w->FNroVendedor, numeroVendedor);
    QCOMPARE(w->eDescuento->value(), 0.0);
    QCOMPARE(w->eDescG->value(), 0.0);

    const QString numero = QStringLiteral("0001-00000042");
    QCOMPARE(confirmar(), letra + QLatin1Char(' ') + numero);
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
    QCOMPARE(ultimo(QStringLiteral("NUMERO")), numero);
    QCOMPARE(ultimo(QStringLiteral("IDVENDEDOR")).toInt(), idVendedor);
    QCOMPARE(m_trabajos.size(), 2);
    for (const Trabajo &copia : m_trabajos) {
        for (const QString &texto : copia.textos)
            QVERIFY2(!texto.contains(QStringLiteral("San Martin")) &&
                         !texto.contains(QStringLiteral("4567890")),
                     qPrintable(texto));
        // The salesperson's number is printed alone: 7 is the first customer's.
        QVERIFY(!copia.textos.contains(QStringLiteral("7")));
        if (!numeroVendedor.isEmpty())
            QVERIFY(copia.textos.contains(numeroVendedor));
    }
}

// Row 24 typed with a line discount and completed: the lines end there, and the
// Enters that follow go on through the voucher without touching the line or the total.
void TestJornada::fila24ConDescuento()
{
    MessageBoxWatcher mensajes;
    TfFacturacion *w = m_prueba->mostrar();
    m_prueba->elegirCliente(QStringLiteral("GALLO")); // Consumidor Final: prices with IVA
    GrillaTexto *grilla = w->LineasFac;
    for (int row = 1; row < GrillaLineas::Filas; ++row) {
        const QStringList linea{QStringLiteral("    1"),      QStringLiteral("999999"),
                                QStringLiteral("FLETE"),      QStringLiteral("      1,00"),
                                QStringLiteral(" 0,00"),      QStringLiteral("      1,00"),
                                QStringLiteral("      1,00"), QString()};
        for (int col = 0; col < GrillaLineas::Columnas; ++col)
            grilla->setCells(col, row, linea[col]);
    }
    grilla->setFocus();
    grilla->setRow(GrillaLineas::Filas);
    grilla->setCol(GrillaLineas::Cantidad);
    escribir(QStringLiteral("2"));
    enter();
    escribir(QStringLiteral("A10"));
    enter(); // the article: 100 and both rates of IVA
    QCOMPARE(m_prueba->celda(GrillaLineas::Precio, 24), QStringLiteral("    131,50"));
    enter();
    escribir(QStringLiteral("10"));
    enter();
    enter();
    QCOMPARE(foco(), w->Linea1);
    const QStringList linea24{
        m_prueba->celda(GrillaLineas::Precio, 24), m_prueba->celda(GrillaLineas::Descuento, 24),
        m_prueba->celda(GrillaLineas::PrecioDescontado, 24), m_prueba->celda(GrillaLineas::Importe, 24)};
    QCOMPARE(linea24, (QStringList{QStringLiteral("    131,50"), QStringLiteral("10,00"),
                                   QStringLiteral("    118,35"), QStringLiteral("    236,70")}));
    const QString total = w->PTotal->text();
    QCOMPARE(total, QStringLiteral("259,70"));
    // Observations, payment, discount, surcharge: "Confirma".
    for (int i = 0; i < 5; ++i)
        enter();
    QCOMPARE(foco(), w->FlatButton1);
    QCOMPARE(
        (QStringList{m_prueba->celda(GrillaLineas::Precio, 24), m_prueba->celda(GrillaLineas::Descuento, 24),
                     m_prueba->celda(GrillaLineas::PrecioDescontado, 24),
                     m_prueba->celda(GrillaLineas::Importe, 24)}),
        linea24);
    QCOMPARE(w->PTotal->text(), total);
    QVERIFY2(mensajes.texts().isEmpty(), qPrintable(mensajes.texts().join(QLatin1Char('|'))));
}

// A long address and the salesperson show their start after a pick, also once the
// field was passed by Enter: the salesperson's number leads its text.
void TestJornada::inicioDeLosTextos()
{
    TfFacturacion *w = m_prueba->mostrar();
    m_prueba->elegirCliente(QStringLiteral("Gabriel"));
    QVERIFY(w->Cabecera()->Direccion()->fontMetrics().horizontalAdvance(w->Cabecera()->Direccion()->text()) >
            w->Cabecera()->Direccion()->width());
    QCOMPARE(w->Cabecera()->Direccion()->cursorPosition(), 0);
    enter();
    QCOMPARE(foco(), w->Cabecera()->Direccion());
    QCOMPARE(w->Cabecera()->Direccion()->cursorPosition(), 0);
    enter();
    QCOMPARE(w->Cabecera()->Direccion()->cursorPosition(), 0);
    QCOMPARE(w->eVendedor->cursorPosition(), 0);

    VentanaDePrueba::alAbrir(fVendedores, [] {
        mFacturacion->qVenBrowser.setOrder(QStringLiteral("NOMBRECOMPLETO"));
        if (!mFacturacion->qVenBrowser.locate(QStringLiteral("PEREZ")))
            qWarning("No salesperson PEREZ");
        fVendedores->done(1);
    });
    w->eVendedor->setFocus(Qt::TabFocusReason);
    QCOMPARE(w->eVendedor->cursorPosition(), 0);
    tecla(Qt::Key_Control);
    m_prueba->esperarVentana();
    QCOMPARE(w->eVendedor->text(), QStringLiteral("(12) PEREZ Luis"));
    QCOMPARE(w->eVendedor->cursorPosition(), 0);
}

// The date is typed from its day whichever way the field is reached.
void TestJornada::fechaDesdeElDia_data()
{
    QTest::addColumn<bool>("haciaAtras");
    QTest::newRow("con Enter desde el numero") << false;
    QTest::newRow("con Shift+Tab desde Desc.%") << true;
}

void TestJornada::fechaDesdeElDia()
{
    QFETCH(bool, haciaAtras);
    TfFacturacion *w = m_prueba->mostrar();
    w->Cabecera()->RazonSocial()->setText(QStringLiteral("CLIENTE")); // the name cannot be left empty
    w->eFecha->setDate(QDate(2026, 3, 10));
    if (haciaAtras) {
        w->eDescuento->setFocus();
        tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    } else {
        w->Cabecera()->NroFactura()->setFocus();
        enter();
    }
    QCOMPARE(foco(), w->eFecha);
    escribir(QStringLiteral("15"));
    QCOMPARE(w->eFecha->date(), QDate(2026, 3, 15));
    escribir(QStringLiteral("04"));
    QCOMPARE(w->eFecha->date(), QDate(2026, 4, 15));
}

// The letter is only shown, never chosen, yet it reads: on the grey header and on a
// new customer's teal, the letter's text stands out from its panel (a contrast of
// 4.5 to 1 at least) and it is drawn as an enabled button, whose mark is plain. A
// click changes nothing and the letter never takes the focus.
void TestJornada::letraLegible_data()
{
    QTest::addColumn<bool>("clienteNuevo");
    QTest::newRow("encabezado gris") << false;
    QTest::newRow("cliente nuevo") << true;
}

void TestJornada::letraLegible()
{
    QFETCH(bool, clienteNuevo);
    TfFacturacion *w = m_prueba->mostrar();
    if (clienteNuevo)
        w->ColoresClienteNuevo();
    auto luminancia = [](const QColor &color) {
        auto canal = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * canal(color.redF()) + 0.7152 * canal(color.greenF()) + 0.0722 * canal(color.blueF());
    };
    const double fondo = luminancia(w->Cabecera()->PanelLetra()->color());
    for (QRadioButton *letra : {w->Cabecera()->BotonLetraA(), w->Cabecera()->BotonLetraB()}) {
        QVERIFY(letra->isEnabled());
        const QColor texto = letra->palette().color(QPalette::Active, QPalette::WindowText);
        const double claro = std::max(luminancia(texto), fondo);
        const double oscuro = std::min(luminancia(texto), fondo);
        QVERIFY2((claro + 0.05) / (oscuro + 0.05) >= 4.5,
                 qPrintable(letra->text() + QLatin1Char(' ') + texto.name()));
        QCOMPARE(letra->focusPolicy(), Qt::NoFocus);
    }
    // Clicked where the window shows it, as the platform delivers a click.
    QVERIFY(w->Cabecera()->BotonLetraA()->isChecked());
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      w->Cabecera()->BotonLetraB()->mapTo(w, w->Cabecera()->BotonLetraB()->rect().center()));
    QVERIFY(w->Cabecera()->BotonLetraA()->isChecked());
    QCOMPARE(foco(), w->Cabecera()->RazonSocial());
}

// Shift+Tab from "Confirma" goes back through the totals, the payment and the
// observations to the lines, whatever the payment.
void TestJornada::vueltaAtrasDesdeConfirma()
{
    TfFacturacion *w = m_prueba->mostrar();
    w->Cabecera()->RazonSocial()->setText(QStringLiteral("CLIENTE")); // the name cannot be left empty
    for (int formaPago : {1, 3, 2}) {
        w->rbPago[formaPago - 1]->setChecked(true);
        w->FFormaPago = formaPago;
        w->FlatButton1->setFocus();
        QList<QWidget *> camino;
        for (int i = 0; i < 12 && foco() != w->LineasFac; ++i) {
            tecla(Qt::Key_Backtab, Qt::ShiftModifier);
            camino << foco();
        }
        QCOMPARE(foco(), w->LineasFac);
        QVERIFY(camino.contains(w->Linea1));
        QCOMPARE(camino.contains(w->eTarjeta), formaPago == 3);
        QVERIFY(camino.contains(w->rbPago[formaPago - 1]));
    }
}

// Every caption of the window and of the dialogs it opens is whole, in every state
// the header takes (normal, new customer, receipt).
void TestJornada::captionsEnteros()
{
    TfFacturacion *w = m_prueba->mostrar();
    QStringList cortados = CaptionsEnteros::cortados(w);
    w->ColoresClienteNuevo();
    for (int i = 0; i < 3; ++i)
        w->CambiarTipoComprobante();
    cortados += CaptionsEnteros::cortados(w);
    w->grab().save(
        QDir(VentanaDePrueba::carpetaCapturas()).filePath(QStringLiteral("comprobante-recibo.png")));
    for (QWidget *dialogo : std::initializer_list<QWidget *>{BuscarCliente, BuscaStock, fVendedores,
                                                             fDireccion, FImpresoras, FGrabando}) {
        dialogo->show();
        cortados += CaptionsEnteros::cortados(dialogo);
        dialogo->hide();
    }
    cortados.removeDuplicates();
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QStringLiteral("\n"))));
}

FACTURACION_TEST_MAIN(TestJornada)
#include "tst_jornada.moc"
