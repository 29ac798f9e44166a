// A day of the electronic regime in one voucher window, against the local stand-in of
// ARCA and a CUPS server of the test's own: an A invoice to an Inscripto customer
// authorized and printed on plain paper with its PDF copy; a B invoice to a final
// consumer while the service is down, stored and pending; the next B voucher's
// Confirma authorizing the pending one first; and a rejection that leaves the voucher
// on screen to be fixed. Each number is authorized once at ARCA.
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "ComprobanteDePrueba.h"
#include "CopiaPdfComprobante.h"
#include "CupsDePrueba.h"
#include "DatasetGrid.h"
#include "FechaEdit.h"
#include "IniFile.h"
#include "InstalledPrinters.h"
#include "MessageBoxWatcher.h"
#include "NumeroElectronico.h"
#include "SolicitudGuardada.h"
#include "TBusquedaIncremental.h"
#include "TestMain.h"
#include "TfPeriodoCitado.h"
#include "TipoComprobanteFiscal.h"

#include <functional>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

const QString Cola = QStringLiteral("HOJA");
constexpr int PuntoDeVenta = 7;

} // namespace

class TestElectronicaVentana : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unaJornada();

private:
    // The installation's electronic settings: the database's row, this station's file,
    // both letters to the test's painted printer.
    void Activar();
    // A voucher typed for a customer of the category given, its branch left with Enter
    // so that the window proposes the number of its electronic series.
    void Cargar(const QString &nombre, int categoria, const QString &cuit);
    // The category checked, and the group left with Enter as the operator passes it.
    void Categoria(int categoria);
    // Confirma; the messages it showed.
    QStringList Confirmar();
    QStringList Copias() const { return QDir(m_pdf.path()).entryList(QDir::Files); }
    // The stand-in holds the number once, asked for once, with the CAE the database keeps.
    void RevisarAutorizado(int cbteTipo, qint64 numero);
    // The form of payment checked and left, with the card's fields.
    void Pago(int forma, const QString &tarjeta = QString(), const QString &cupon = QString());
    // Runs an action once a modal dialog of the window is showing.
    static void AlMostrarse(QWidget *dialogo, const std::function<void()> &accion);
    // The customer account of a voucher of the series, and its request as kept.
    qint64 Cuenta(int cbteTipo, qint64 numero);
    SolicitudComprobante Solicitud(int cbteTipo, qint64 numero);
    // F9 in Cliente; the messages it showed.
    QStringList TeclaF9();
    // The text of the PDF copy of a voucher of the series, as pdftotext reads it.
    QString TextoCopia(qint64 numero, int cbteTipo = TipoComprobanteFiscal::FacturaB) const;

    ArcaSimulado m_arca;
    std::unique_ptr<CupsDePrueba> m_cups;
    std::unique_ptr<VentanaDePrueba> m_prueba;
    QTemporaryDir m_pdf;
};

void TestElectronicaVentana::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
    m_cups = std::make_unique<CupsDePrueba>();
    QVERIFY2(m_cups->error().isEmpty(), qPrintable(m_cups->error()));
    QVERIFY(m_cups->agregarCola(Cola));
    QTRY_VERIFY_WITH_TIMEOUT(InstalledPrinters::names().contains(Cola), 10000);
}

void TestElectronicaVentana::init()
{
    m_prueba = std::make_unique<VentanaDePrueba>();
    QVERIFY(m_prueba->db.isValid());
    QVERIFY(m_arca.vencerTickets());
    m_prueba->mostrar();
    // Shown without the settings: pre-printed.
    QVERIFY(!m_prueba->ventana->Electronica());
    Activar();
    QVERIFY(m_prueba->ventana->Electronica());
}

void TestElectronicaVentana::cleanup()
{
    m_arca.desarmar();
    m_prueba.reset();
}

void TestElectronicaVentana::Activar()
{
    TestDatabase &db = m_prueba->db;
    db.exec(QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS) "
                           "values (1, %1, 1, '%2', 2000)")
                .arg(ArcaSimulado::cuit())
                .arg(PuntoDeVenta));
    IniFile ini(QDir(db.folder()).filePath(QStringLiteral("Electronica.ini")));
    const QString s = QStringLiteral("Electronica");
    ini.writeString(s, QStringLiteral("Certificado"), m_arca.certificadoContribuyente());
    ini.writeString(s, QStringLiteral("Clave"), m_arca.claveContribuyente());
    ini.writeString(s, QStringLiteral("CarpetaPdf"), m_pdf.path());
    ini.writeString(s, QStringLiteral("AutoridadesAdicionales"), m_arca.certificadoCa());
    const QUrl url(m_arca.urlWsfe());
    ini.writeString(s, QStringLiteral("ServiciosSimulados"),
                    url.scheme() + QStringLiteral("://") + url.authority());
    QVERIFY(ini.save());
    const int indice = static_cast<int>(InstalledPrinters::names().indexOf(Cola));
    IniFile impresoras(QDir(db.folder()).filePath(QStringLiteral("Impresoras.ini")));
    for (const char *letra : {"A", "B"}) {
        impresoras.writeString(QStringLiteral("ImpresorasFacturas"), QString::fromLatin1(letra),
                               QString::number(indice));
        impresoras.writeString(QStringLiteral("ImpresorasFacturas"),
                               QStringLiteral("Nombre") + QLatin1String(letra), Cola);
    }
    impresoras.writeString(QStringLiteral("ModoImpresoras"), Cola, QStringLiteral("Grafico"));
    QVERIFY(impresoras.save());
    MessageBoxWatcher cajas;
    m_prueba->ventana->LeerAjustesElectronicos(db.folder());
    m_prueba->esperarVentana();
    // The stand-in's certificate lasts a month: the administrator is warned, nothing else.
    for (const QString &texto : cajas.texts())
        QVERIFY2(texto.contains(QLatin1String("El certificado de la factura electronica vence")),
                 qPrintable(texto));
}

void TestElectronicaVentana::Cargar(const QString &nombre, int categoria, const QString &cuit)
{
    TfFacturacion *v = m_prueba->ventana.get();
    LlenarComprobante(v);
    v->Cabecera()->RazonSocial()->setText(nombre);
    v->Cabecera()->Cuit()->setText(cuit);
    // The category checked and left towards the branch decides the letter.
    Categoria(categoria);
    QCOMPARE(v->Cabecera()->CategoriaIVA(), categoria);
    VentanaDePrueba::escribir(QStringLiteral("1"));
    VentanaDePrueba::enter();
    v->CalcularTotales();
}

void TestElectronicaVentana::Categoria(int categoria)
{
    TfFacturacion *v = m_prueba->ventana.get();
    v->Cabecera()->BotonCategoria(categoria)->setChecked(true);
    v->Cabecera()->Telefono()->setFocus();
    VentanaDePrueba::enter();
    QCOMPARE(QApplication::focusWidget(), v->Cabecera()->BotonCategoria(categoria));
    VentanaDePrueba::enter();
    QCOMPARE(QApplication::focusWidget(), v->Cabecera()->Sucursal());
}

QStringList TestElectronicaVentana::Confirmar()
{
    MessageBoxWatcher cajas;
    m_prueba->ventana->FlatButton1->click();
    m_prueba->esperarVentana();
    return cajas.texts();
}

void TestElectronicaVentana::RevisarAutorizado(int cbteTipo, qint64 numero)
{
    const QJsonObject alla = m_arca.comprobante(PuntoDeVenta, cbteTipo, numero);
    QVERIFY2(!alla.isEmpty(), "ARCA holds it");
    QCOMPARE(alla[QStringLiteral("solicitudes")].toInt(), 1);
    QCOMPARE(m_prueba->db
                 .scalar(QStringLiteral("select CAE from COMPROBANTES_ELECTRONICOS where PTOVTA = %1 and "
                                        "CBTETIPO = %2 and NUMERO = %3 and ESTADO = 3")
                             .arg(PuntoDeVenta)
                             .arg(cbteTipo)
                             .arg(numero))
                 .toString(),
             alla[QStringLiteral("cae")].toString());
}

void TestElectronicaVentana::unaJornada()
{
    TfFacturacion *v = m_prueba->ventana.get();
    const int facturaA = TipoComprobanteFiscal::FacturaA;
    const int facturaB = TipoComprobanteFiscal::FacturaB;

    // A: an Inscripto customer, the number of the electronic series proposed,
    // authorized, told with its CAE, printed twice on plain paper with its PDF copy.
    const qint64 a = m_arca.ultimoNumero(PuntoDeVenta, facturaA) + 1;
    Cargar(QStringLiteral("CLIENTE INSCRIPTO"), 1, QStringLiteral("30-71234567-1"));
    QCOMPARE(v->Cabecera()->Letra(), int(Comprobante::LetraA));
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), a);
    qsizetype trabajos = m_cups->trabajos().size();
    QStringList mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 &&
                 mensajes.constFirst().contains(QLatin1String("autorizada por ARCA: CAE")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    RevisarAutorizado(facturaA, a);
    QVERIFY(mensajes.constFirst().contains(NumeroElectronico::ConTipo(facturaA, PuntoDeVenta, a)));
    QVERIFY(mensajes.constFirst().contains(
        m_arca.comprobante(PuntoDeVenta, facturaA, a)[QStringLiteral("cae")].toString()));
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 2, 15000);
    QCOMPARE(Copias().size(), 1);
    QVERIFY2(Copias().constFirst().contains(QStringLiteral("%1-%2")
                                                .arg(PuntoDeVenta, 5, 10, QLatin1Char('0'))
                                                .arg(a, 8, 10, QLatin1Char('0'))),
             qPrintable(Copias().constFirst()));
    QVERIFY(v->Cabecera()->RazonSocial()->text().isEmpty());

    // A Monotributo customer gets A as well, an Exento one B.
    v->Cabecera()->RazonSocial()->setText(QStringLiteral("OTRO CLIENTE"));
    for (const auto &[categoria, letra] :
         {std::pair{5, Comprobante::LetraA}, std::pair{4, Comprobante::LetraB}}) {
        Categoria(categoria);
        QCOMPARE(v->Cabecera()->CategoriaIVA(), categoria);
        QCOMPARE(v->Cabecera()->Letra(), int(letra));
    }
    v->LimpiarComprobante();

    // B to a final consumer with the service down: stored, pending, nothing printed.
    const qint64 b = m_arca.ultimoNumero(PuntoDeVenta, facturaB) + 1;
    Cargar(QStringLiteral("CONSUMIDOR"), 3, QString());
    QCOMPARE(v->Cabecera()->Letra(), int(Comprobante::LetraB));
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), b);
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    trabajos = m_cups->trabajos().size();
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 &&
                 mensajes.constFirst().contains(QLatin1String("pendiente de autorizacion")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QVERIFY(mensajes.constFirst().contains(QLatin1String("Se reintenta al confirmar")));
    QVERIFY(m_arca.comprobante(PuntoDeVenta, facturaB, b).isEmpty());
    QCOMPARE(v->Electronica()->pendientes().size(), 1);
    QCOMPARE(m_cups->trabajos().size(), trabajos);
    QCOMPARE(Copias().size(), 1);
    QVERIFY(v->Cabecera()->RazonSocial()->text().isEmpty());
    QVERIFY(m_arca.desarmar());

    // The next B: the pending one goes first under its number, this one after it; both
    // are printed, the pending one named and as it was stored, not as the screen shows.
    Cargar(QStringLiteral("OTRO CONSUMIDOR"), 3, QString());
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), b + 1);
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("autorizada por ARCA")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QVERIFY2(mensajes.constFirst().contains(NumeroElectronico::ConTipo(facturaB, PuntoDeVenta, b) +
                                            QStringLiteral(", que estaba pendiente, quedo autorizada")),
             qPrintable(mensajes.constFirst()));
    RevisarAutorizado(facturaB, b);
    RevisarAutorizado(facturaB, b + 1);
    QCOMPARE(v->Electronica()->pendientes().size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 4, 15000);
    QCOMPARE(Copias().size(), 3);
    const QString pendienteImpreso = TextoCopia(b);
    QVERIFY2(pendienteImpreso.contains(QLatin1String("Cliente: CONSUMIDOR")), qPrintable(pendienteImpreso));
    QVERIFY(TextoCopia(b + 1).contains(QLatin1String("Cliente: OTRO CONSUMIDOR")));
    QVERIFY(v->Electronica()->sinImprimir().isEmpty());

    // A rejection: ARCA's code and text, the voucher still on screen, its number free.
    Cargar(QStringLiteral("RECHAZADO"), 3, QString());
    QVERIFY(m_arca.armar(QStringLiteral("rechazo_10242")));
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("10242")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QCOMPARE(v->Cabecera()->RazonSocial()->text(), QStringLiteral("RECHAZADO"));
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), b + 2);
    QCOMPARE(m_arca.ultimoNumero(PuntoDeVenta, facturaB), b + 1);
    QCOMPARE(Copias().size(), 3);
    // Mended (here: the service answers again), confirmed again under the same number.
    QVERIFY(m_arca.desarmar());
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("autorizada por ARCA")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QCOMPARE(m_arca.ultimoNumero(PuntoDeVenta, facturaB), b + 2);
    QVERIFY(v->Cabecera()->RazonSocial()->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 6, 15000);

    // F9 in Cliente: a pending A stays pending while the service is down, and says so;
    // with the service back it is authorized, named and printed; then nothing is left.
    const qint64 a2 = m_arca.ultimoNumero(PuntoDeVenta, facturaA) + 1;
    Cargar(QStringLiteral("CLIENTE MONOTRIBUTO"), 5, QStringLiteral("20-12345678-6"));
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("con F9 en Cliente")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QCOMPARE(v->Electronica()->pendientes().size(), 1);
    mensajes = TeclaF9();
    QVERIFY2(mensajes.size() == 1 &&
                 mensajes.constFirst().contains(QLatin1String("pendiente de autorizacion")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QCOMPARE(v->Electronica()->pendientes().size(), 1);
    QCOMPARE(m_cups->trabajos().size(), trabajos + 6);
    QVERIFY(m_arca.desarmar());
    mensajes = TeclaF9();
    QVERIFY2(mensajes.size() == 1 &&
                 mensajes.constFirst().contains(NumeroElectronico::ConTipo(facturaA, PuntoDeVenta, a2) +
                                                QStringLiteral(", que estaba pendiente, quedo autorizada")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    RevisarAutorizado(facturaA, a2);
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 8, 15000);
    QVERIFY(TextoCopia(a2, facturaA).contains(QLatin1String("Cliente: CLIENTE MONOTRIBUTO")));
    mensajes = TeclaF9();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("No hay comprobantes")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    QCOMPARE(m_cups->trabajos().size(), trabajos + 8);

    // A Recibo to an Exento customer paid by card: B, its own series, printed with its code.
    const int reciboB = TipoComprobanteFiscal::ReciboB;
    const qint64 r = m_arca.ultimoNumero(PuntoDeVenta, reciboB) + 1;
    Cargar(QStringLiteral("CLIENTE EXENTO"), 4, QStringLiteral("20-12345678-6"));
    for (int i = 0; i < 3; ++i)
        v->CambiarTipoComprobante();
    QCOMPARE(v->FTipoComprobante, int(Comprobante::Recibo));
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), r);
    v->eRecibo->setValue(1210);
    v->CalcularTotales();
    Pago(3, QStringLiteral("VISA 4509"), QStringLiteral("777"));
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("Recibo B")) &&
                 mensajes.constFirst().contains(QLatin1String("autorizada por ARCA")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    RevisarAutorizado(reciboB, r);
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 10, 15000);
    const QString recibo = TextoCopia(r, reciboB);
    QVERIFY2(recibo.contains(QLatin1String("COD. 09")) && recibo.contains(QLatin1String("RECIBO")) &&
                 recibo.contains(QLatin1String("Tarjeta VISA 4509")) &&
                 recibo.contains(QLatin1String("210,00")),
             qPrintable(recibo));

    // A credit note A to the first customer of the day, paid on account: it cites the
    // invoice issued this morning, picked by its number in the search of that
    // customer's authorized invoices.
    const int notaCreditoA = TipoComprobanteFiscal::NotaCreditoA;
    const qint64 nc = m_arca.ultimoNumero(PuntoDeVenta, notaCreditoA) + 1;
    Cargar(QStringLiteral("CLIENTE INSCRIPTO"), 1, QStringLiteral("30-71234567-1"));
    v->Cabecera()->setIdCuenta(Cuenta(facturaA, a));
    for (int i = 0; i < 2; ++i)
        v->CambiarTipoComprobante();
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), nc);
    Pago(2);
    AlMostrarse(v->BuscaFacturaCitada, [v, a] {
        QTest::keyClicks(v->BuscaFacturaCitada->DBGrid1,
                         NumeroElectronico::ConTipo(1, PuntoDeVenta, a).right(14));
        QTest::keyClick(v->BuscaFacturaCitada->DBGrid1, Qt::Key_Return);
    });
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("Nota de Credito A")) &&
                 mensajes.constFirst().contains(QLatin1String("autorizada por ARCA")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    RevisarAutorizado(notaCreditoA, nc);
    const SolicitudComprobante credito = Solicitud(notaCreditoA, nc);
    QCOMPARE(credito.cbtesAsoc,
             (QList<ComprobanteAsociado>{{facturaA, PuntoDeVenta, a, ArcaSimulado::cuit(),
                                          QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))}}));
    QVERIFY(credito.periodoAsoc.isNull());
    QVERIFY(TextoCopia(nc, notaCreditoA).contains(QLatin1String("Cuenta Corriente")));

    // A debit note B to a new final consumer: no invoice of its own to cite, so the
    // period it corrects, proposed from the first of the month, is accepted with Enter.
    const int notaDebitoB = TipoComprobanteFiscal::NotaDebitoB;
    const qint64 nd = m_arca.ultimoNumero(PuntoDeVenta, notaDebitoB) + 1;
    Cargar(QStringLiteral("CONSUMIDOR DEBITO"), 3, QString());
    v->CambiarTipoComprobante();
    QCOMPARE(v->Cabecera()->NroFactura()->valorEntero(), nd);
    AlMostrarse(v->PeriodoCitado, [v] {
        QTest::keyClick(v->PeriodoCitado->eDesde, Qt::Key_Return);
        QTest::keyClick(v->PeriodoCitado->eHasta, Qt::Key_Return);
    });
    mensajes = Confirmar();
    QVERIFY2(mensajes.size() == 1 && mensajes.constFirst().contains(QLatin1String("Nota de Debito B")),
             qPrintable(mensajes.join(QLatin1Char('|'))));
    RevisarAutorizado(notaDebitoB, nd);
    const SolicitudComprobante debito = Solicitud(notaDebitoB, nd);
    const QDate hoy = QDate::currentDate();
    QCOMPARE(debito.periodoAsoc, (PeriodoAsociado{QDate(hoy.year(), hoy.month(), 1).toString(u"yyyyMMdd"),
                                                  hoy.toString(u"yyyyMMdd")}));
    QVERIFY(debito.cbtesAsoc.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 14, 15000);
}

void TestElectronicaVentana::AlMostrarse(QWidget *dialogo, const std::function<void()> &accion)
{
    auto *espera = new QTimer(dialogo);
    connect(espera, &QTimer::timeout, dialogo, [dialogo, espera, accion] {
        if (!dialogo->isVisible() || QApplication::activeModalWidget() != dialogo)
            return;
        espera->stop();
        espera->deleteLater();
        accion();
    });
    espera->start(20);
}

qint64 TestElectronicaVentana::Cuenta(int cbteTipo, qint64 numero)
{
    return m_prueba->db
        .scalar(QStringLiteral("select m.IDCTA from CUENTASMOVIMIENTOS m join COMPROBANTES_ELECTRONICOS e on "
                               "e.IDCUENTASMOVIMIENTOS = m.IDCUENTASMOVIMIENTOS where e.PTOVTA = %1 and "
                               "e.CBTETIPO = %2 and e.NUMERO = %3")
                    .arg(PuntoDeVenta)
                    .arg(cbteTipo)
                    .arg(numero))
        .toLongLong();
}

SolicitudComprobante TestElectronicaVentana::Solicitud(int cbteTipo, qint64 numero)
{
    const QVariant texto = m_prueba->db.scalar(
        QStringLiteral("select SOLICITUD from COMPROBANTES_ELECTRONICOS where PTOVTA = %1 and CBTETIPO = %2 "
                       "and NUMERO = %3")
            .arg(PuntoDeVenta)
            .arg(cbteTipo)
            .arg(numero));
    return SolicitudGuardada::Leer(texto.toString().toUtf8()).value_or(SolicitudComprobante{});
}

void TestElectronicaVentana::Pago(int forma, const QString &tarjeta, const QString &cupon)
{
    TfFacturacion *v = m_prueba->ventana.get();
    v->rbPago[forma - 1]->setChecked(true);
    v->rbPago[forma - 1]->setFocus();
    v->FlatButton1->setFocus();
    QCOMPARE(v->FFormaPago, forma);
    v->eTarjeta->setText(tarjeta);
    v->eCupon->setText(cupon);
}

QStringList TestElectronicaVentana::TeclaF9()
{
    MessageBoxWatcher cajas;
    m_prueba->ventana->Cabecera()->RazonSocial()->setFocus();
    QTest::keyClick(m_prueba->ventana->Cabecera()->RazonSocial(), Qt::Key_F9);
    m_prueba->esperarVentana();
    return cajas.texts();
}

QString TestElectronicaVentana::TextoCopia(qint64 numero, int cbteTipo) const
{
    QProcess pdf;
    pdf.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"),
         QDir(m_pdf.path()).filePath(CopiaPdfComprobante::nombreArchivo(cbteTipo, PuntoDeVenta, numero)),
         QStringLiteral("-")});
    if (!pdf.waitForFinished(15000))
        return QString();
    return QString::fromUtf8(pdf.readAllStandardOutput());
}

FACTURACION_TEST_MAIN(TestElectronicaVentana)
#include "tst_electronica_ventana.moc"
