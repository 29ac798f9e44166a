// A day at the counter in one voucher window, by keys only: every voucher has
// another customer category, payment and document type than the one before, and
// after each the letter shown, stored, counted and printed agree, and the payment
// printed is the one chosen.
#include "Aplicacion.h"
#include "CaptionsEnteros.h"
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

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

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
    void vueltaAtrasDesdeConfirma();
    void captionsEnteros();

private:
    void cargar(const Voucher &v);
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
    QCOMPARE(foco(), w->eRazonSocial);
    if (v.nuevo) {
        escribir(QString::fromLatin1(v.cliente));
        VentanaDePrueba::alAbrir(fDireccion, [] { fDireccion->done(1); });
        enter(); // the address dialog opens on the way into the address
        m_prueba->esperarVentana();
        QCOMPARE(foco(), w->eDireccion);
        enter();
        escribir(QStringLiteral("20-99999999-9"));
        enter();
        escribir(QStringLiteral("223-5550000"));
    } else {
        m_prueba->elegirCliente(QString::fromLatin1(v.cliente));
        for (int i = 0; i < 3; ++i)
            enter();
        QCOMPARE(foco(), w->eTelefono);
    }
    enter();
    const bool noInscripto = w->rbCategoria[1]->isChecked();
    if (!noInscripto) {
        // The group is reached at its checked button whatever button had the focus before.
        auto *boton = qobject_cast<QRadioButton *>(foco());
        QVERIFY2(boton && boton->parentWidget() == w->eIVA, "Enter from the phone skipped the IVA group");
        QVERIFY(boton->isChecked());
        for (int i = 0; i < v.bajadasIVA; ++i)
            tecla(Qt::Key_Down);
        enter();
    }
    QCOMPARE(foco(), w->eSucursal);
    QCOMPARE(w->eTipoA->isChecked(), QByteArray(v.letra) == "A");
    QCOMPARE(w->eTipoB->isChecked(), QByteArray(v.letra) == "B");
    enter();
    QCOMPARE(foco(), w->eNroFactura);
    QCOMPARE(w->eNroFactura->valorEntero(), v.numero);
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
        const int categoria = w->FCategoriaIVA;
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
        QCOMPARE(foco(), w->eRazonSocial);
        QVERIFY(w->eRazonSocial->text().isEmpty());
    }
    QCOMPARE(m_prueba->db
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE RAZONSOCIAL = "
                                        "'KIOSCO LA ESQUINA' AND IVA = 5"))
                 .toInt(),
             1);
}

// Shift+Tab from "Confirma" goes back through the totals, the payment and the
// observations to the lines, whatever the payment.
void TestJornada::vueltaAtrasDesdeConfirma()
{
    TfFacturacion *w = m_prueba->mostrar();
    w->eRazonSocial->setText(QStringLiteral("CLIENTE")); // the name cannot be left empty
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
