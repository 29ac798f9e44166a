// Marquel in the electronic regime, against the local stand-in of ARCA and a CUPS
// server of the test's own: an authorized invoice is annulled with a credit note that
// cites it, or annulled and issued again as a new invoice, both authorized and printed
// on plain paper with their CAE; each fault of the service on the note or on the new
// invoice ends with one note per annulled invoice, the stock back exactly once and no
// number twice in a series; an invoice not authorized yet is refused.
#include "AnulacionDePrueba.h"
#include "AnulacionElectronica.h"
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "CopiaPdfComprobante.h"
#include "CupsDePrueba.h"
#include "ElectronicaDePrueba.h"
#include "ImpresionGuardada.h"
#include "IniFile.h"
#include "InstalledPrinters.h"
#include "MessageBoxWatcher.h"
#include "NumeroElectronico.h"
#include "SolicitudGuardada.h"
#include "TestMain.h"
#include "TipoComprobanteFiscal.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using Estado = ResultadoElectronico::Estado;
const QString Cola = QStringLiteral("HOJA");
// The stand-in keeps its series for the whole run: each case has points of sale of its own.
constexpr int PuntoDeVenta = 7;
constexpr int PuntoA = 9;
constexpr int PuntoPendiente = 8;
// No voucher of the row: rejected, so nothing of it stays.
constexpr int Ninguno = -1;

} // namespace

class TestAnulacionElectronica : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void unaJornada();
    void fallasDelServicio_data();
    void fallasDelServicio();
    void notaRechazadaAlReintentar();
    void pendienteNoSeAnula();

private:
    // The installation's electronic settings on these points of sale, both letters to
    // the test's printer, read by the window.
    void Activar(const QString &puntos);
    // An invoice of the test customer (Inscripto: A, else B), stored and authorized.
    qint64 Emitir(int ptoVta, bool inscripto);
    AutorizacionElectronica &Autorizacion() { return *m_prueba->ventana->FElectronica; }
    // Confirma in the window; the messages it showed.
    QStringList Confirmar();
    int Entero(const QString &sql) const { return m_prueba->db.scalar(sql).toInt(); }
    // The stock of the test line's article: the sum of its movements.
    int Stock() const;
    // The credit notes stored that cite the invoice.
    int NotasQueCitan(qint64 idFactura) const;
    // Every number of every series is stored once.
    void SinNumerosRepetidos() const;
    QString TextoCopia(int cbteTipo, int ptoVta, qint64 numero) const;

    ArcaSimulado m_arca;
    std::unique_ptr<CupsDePrueba> m_cups;
    std::unique_ptr<AnulacionDePrueba> m_prueba;
    QTemporaryDir m_pdf;
};

void TestAnulacionElectronica::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
    m_cups = std::make_unique<CupsDePrueba>();
    QVERIFY2(m_cups->error().isEmpty(), qPrintable(m_cups->error()));
    QVERIFY(m_cups->agregarCola(Cola));
    QTRY_VERIFY_WITH_TIMEOUT(InstalledPrinters::names().contains(Cola), 10000);
}

void TestAnulacionElectronica::init()
{
    m_prueba = std::make_unique<AnulacionDePrueba>();
    QVERIFY(m_prueba->db.isValid());
    QVERIFY(m_arca.vencerTickets());
    m_prueba->mostrar();
    // Shown without the settings: pre-printed.
    QVERIFY(!m_prueba->ventana->Electronica());
}

void TestAnulacionElectronica::cleanup()
{
    m_arca.desarmar();
    m_prueba.reset();
}

void TestAnulacionElectronica::Activar(const QString &puntos)
{
    TestDatabase &db = m_prueba->db;
    db.exec(QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS) "
                           "values (1, %1, 1, '%2', 2000)")
                .arg(ArcaSimulado::cuit())
                .arg(puntos));
    IniFile ini(QDir(db.folder()).filePath(AjustesElectronicos::Archivo));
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
    QVERIFY(m_prueba->ventana->Electronica());
}

qint64 TestAnulacionElectronica::Emitir(int ptoVta, bool inscripto)
{
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(ptoVta, 1, inscripto);
    const ResultadoGrabacion g = Autorizacion().grabar(c.datos, c.electronico);
    if (!g.grabado)
        return 0;
    const ResultadoElectronico r = Autorizacion().autorizar(g.idComprobante);
    return r.estado == Estado::Autorizado ? g.idComprobante : 0;
}

QStringList TestAnulacionElectronica::Confirmar()
{
    MessageBoxWatcher cajas;
    AnulacionDePrueba::enter();
    m_prueba->esperarVentana();
    return cajas.texts();
}

int TestAnulacionElectronica::Stock() const
{
    return Entero(
        QStringLiteral("select coalesce(sum(CANTIDAD), 0) from ARTICULOSMOVIMIENTOS where IDARTICULO = 1"));
}

int TestAnulacionElectronica::NotasQueCitan(qint64 idFactura) const
{
    const QSqlDatabase base = m_prueba->db.side();
    QSqlQuery factura(base);
    factura.exec(QStringLiteral("select PTOVTA, CBTETIPO, NUMERO from COMPROBANTES_ELECTRONICOS where "
                                "IDCUENTASMOVIMIENTOS = %1")
                     .arg(idFactura));
    if (!factura.next())
        return -1;
    QSqlQuery notas(base);
    notas.exec(QStringLiteral("select e.SOLICITUD from COMPROBANTES_ELECTRONICOS e join CUENTASMOVIMIENTOS m "
                              "on m.IDCUENTASMOVIMIENTOS = e.IDCUENTASMOVIMIENTOS where e.CBTETIPO in (3, 8) "
                              "and m.CODIGO = 6"));
    int citan = 0;
    while (notas.next()) {
        const auto s = SolicitudGuardada::Leer(notas.value(0).toString().toUtf8());
        if (s && s->cbtesAsoc.size() == 1 && s->cbtesAsoc[0].ptoVta == factura.value(0).toInt() &&
            s->cbtesAsoc[0].tipo == factura.value(1).toInt() &&
            s->cbtesAsoc[0].nro == factura.value(2).toLongLong())
            ++citan;
    }
    return citan;
}

void TestAnulacionElectronica::SinNumerosRepetidos() const
{
    QCOMPARE(
        Entero(QStringLiteral("select count(*) from (select PTOVTA, CBTETIPO, NUMERO from "
                              "COMPROBANTES_ELECTRONICOS where NUMERO > 0 group by PTOVTA, CBTETIPO, NUMERO "
                              "having count(*) > 1)")),
        0);
    QCOMPARE(
        Entero(QStringLiteral("select count(*) from (select NUMERO from CUENTASMOVIMIENTOS m join "
                              "COMPROBANTES_ELECTRONICOS e on e.IDCUENTASMOVIMIENTOS = "
                              "m.IDCUENTASMOVIMIENTOS group by e.CBTETIPO, m.NUMERO having count(*) > 1)")),
        0);
}

QString TestAnulacionElectronica::TextoCopia(int cbteTipo, int ptoVta, qint64 numero) const
{
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"),
              {QStringLiteral("-layout"),
               QDir(m_pdf.path()).filePath(CopiaPdfComprobante::nombreArchivo(cbteTipo, ptoVta, numero)),
               QStringLiteral("-")});
    if (!pdf.waitForFinished(15000))
        return QString();
    return QString::fromUtf8(pdf.readAllStandardOutput());
}

void TestAnulacionElectronica::unaJornada()
{
    Activar(QStringLiteral("%1,%2").arg(PuntoDeVenta).arg(PuntoA));
    TfFacturacion *v = m_prueba->ventana.get();
    const int stock = Stock();
    const qint64 facturaB = Emitir(PuntoDeVenta, false);
    const qint64 facturaA = Emitir(PuntoA, true);
    QVERIFY(facturaB && facturaA);
    QCOMPARE(Stock(), stock - 4);
    v->LimpiarAnulacion();
    QVERIFY(AnulacionDePrueba::listadas().contains(facturaB));

    // "Anulacion" of the B invoice: the question and the message name both vouchers.
    const qsizetype trabajos = m_cups->trabajos().size();
    QVERIFY(m_prueba->elegirFactura(NumeroElectronico::Almacenado(PuntoDeVenta, 1)));
    QVERIFY(v->bClose1->hasFocus());
    QStringList cajas = Confirmar();
    QCOMPARE(cajas.size(), 2);
    QVERIFY2(cajas[0].contains(QLatin1String("Factura B 00007-00000001")) &&
                 cajas[0].contains(QLatin1String("Nota de Credito B 00007-00000001")),
             qPrintable(cajas[0]));
    QVERIFY2(
        cajas[1].contains(QLatin1String("La Factura B 00007-00000001 quedo anulada con la Nota de Credito B "
                                        "00007-00000001")) &&
            cajas[1].contains(QLatin1String("CAE")),
        qPrintable(cajas[1]));
    // The note at ARCA, once, citing the invoice; the invoice out of the list with its lines kept.
    const QJsonObject nota = m_arca.comprobante(PuntoDeVenta, TipoComprobanteFiscal::NotaCreditoB, 1);
    QVERIFY(!nota.isEmpty());
    QCOMPARE(nota[QStringLiteral("solicitudes")].toInt(), 1);
    QCOMPARE(NotasQueCitan(facturaB), 1);
    QCOMPARE(Entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                        .arg(facturaB)),
             11);
    QCOMPARE(
        Entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                   .arg(facturaB)),
        1);
    QCOMPARE(Stock(), stock - 2);
    QVERIFY(!AnulacionDePrueba::listadas().contains(facturaB));
    // Printed twice on plain paper, with its CAE and the quantity returned.
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 2, 15000);
    const QString copiaNota = TextoCopia(TipoComprobanteFiscal::NotaCreditoB, PuntoDeVenta, 1);
    QVERIFY2(copiaNota.contains(nota[QStringLiteral("cae")].toString()), qPrintable(copiaNota));
    QVERIFY2(copiaNota.contains(QLatin1String("TORNILLO 3/8")), qPrintable(copiaNota));
    const QString lineaNota =
        copiaNota.split(QLatin1Char('\n')).filter(QLatin1String("TORNILLO 3/8")).value(0);
    QVERIFY2(lineaNota.contains(QLatin1String("2")) && !lineaNota.contains(QLatin1Char('-')),
             qPrintable(lineaNota));

    // "Anulacion y Reeimprecion" of the A invoice as letter A on its point of sale:
    // the note and the new invoice under the next number, both authorized and printed.
    QVERIFY(m_prueba->elegirFactura(NumeroElectronico::Almacenado(PuntoA, 1)));
    m_prueba->elegirReemision();
    m_prueba->datosDeReemision(false, PuntoA);
    QCOMPARE(v->xNroFactura->valorEntero(), 2);
    v->bClose1->setFocus();
    cajas = Confirmar();
    QCOMPARE(cajas.size(), 2);
    QVERIFY2(cajas[0].contains(QLatin1String("Factura A 00009-00000001")) &&
                 cajas[0].contains(QLatin1String("Nota de Credito A 00009-00000001")) &&
                 cajas[0].contains(QLatin1String("Factura A 00009-00000002")),
             qPrintable(cajas[0]));
    QVERIFY2(cajas[1].contains(QLatin1String("quedo anulada con la Nota de Credito A 00009-00000001")) &&
                 cajas[1].contains(QLatin1String("se reemitio como Factura A 00009-00000002")),
             qPrintable(cajas[1]));
    QCOMPARE(NotasQueCitan(facturaA), 1);
    // Both sold, both taken back, one sold again.
    QCOMPARE(Stock(), stock - 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_cups->trabajos().size(), trabajos + 6, 15000);
    const QJsonObject nueva = m_arca.comprobante(PuntoA, TipoComprobanteFiscal::FacturaA, 2);
    QCOMPARE(nueva[QStringLiteral("solicitudes")].toInt(), 1);
    const QString copiaNueva = TextoCopia(TipoComprobanteFiscal::FacturaA, PuntoA, 2);
    QVERIFY2(copiaNueva.contains(nueva[QStringLiteral("cae")].toString()), qPrintable(copiaNueva));
    QVERIFY(!TextoCopia(TipoComprobanteFiscal::NotaCreditoA, PuntoA, 1).isEmpty());
    // The new invoice is in force and listed; the annulled one is not.
    const QList<qint64> listadas = AnulacionDePrueba::listadas();
    QVERIFY(!listadas.contains(facturaA));
    QCOMPARE(listadas.size(),
             Entero(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where CODIGO = 0 "
                                   "and CANCELADA = 0")));
    SinNumerosRepetidos();
}

void TestAnulacionElectronica::fallasDelServicio_data()
{
    QTest::addColumn<int>("ptoVta");
    QTest::addColumn<bool>("reemite");
    QTest::addColumn<QString>("falla");
    // How each voucher's authorization ends; Ninguno: nothing of it stays.
    QTest::addColumn<int>("nota");
    QTest::addColumn<int>("reemision");
    const int a = static_cast<int>(Estado::Autorizado);
    const int p = static_cast<int>(Estado::Pendiente);
    const int b = static_cast<int>(Estado::Bloqueado);
    // The fault on the note.
    QTest::newRow("nota, respuesta perdida") << 20 << false << "respuesta_perdida" << a << Ninguno;
    QTest::newRow("nota, 10016 con la misma") << 21 << false << "10016_mismo" << a << Ninguno;
    QTest::newRow("nota, 10016 con otra") << 22 << false << "10016_otro" << b << Ninguno;
    QTest::newRow("nota rechazada") << 23 << false << "rechazo_10242" << Ninguno << Ninguno;
    QTest::newRow("nota, servicio caido") << 24 << false << "caido" << p << Ninguno;
    // The fault on the new invoice, once the note is authorized.
    QTest::newRow("reemision, respuesta perdida") << 25 << true << "respuesta_perdida" << a << a;
    QTest::newRow("reemision, 10016 con la misma") << 26 << true << "10016_mismo" << a << a;
    QTest::newRow("reemision, 10016 con otra") << 27 << true << "10016_otro" << a << b;
    QTest::newRow("reemision rechazada") << 28 << true << "rechazo_10242" << a << Ninguno;
    QTest::newRow("reemision, servicio caido") << 29 << true << "caido" << a << p;
}

void TestAnulacionElectronica::fallasDelServicio()
{
    QFETCH(int, ptoVta);
    QFETCH(bool, reemite);
    QFETCH(QString, falla);
    QFETCH(int, nota);
    QFETCH(int, reemision);
    Activar(QString::number(ptoVta));
    const int stock = Stock();
    const qint64 factura = Emitir(ptoVta, false);
    QVERIFY(factura);

    PedidoAnulacion pedido;
    pedido.idComprobante = factura;
    pedido.operacion = reemite ? PedidoAnulacion::AnulacionYReemision : PedidoAnulacion::Anulacion;
    pedido.letra = Comprobante::LetraB;
    pedido.sucursal = ptoVta;
    // On the note: armed before; on the new invoice: as its request is about to leave.
    bool armada = false;
    if (!reemite)
        QVERIFY(armada = m_arca.armar(falla));
    const ResultadoAnulacionElectronica r =
        AnulacionElectronica(*mFacturacion, Autorizacion()).Anular(pedido, [&](const QString &paso) {
            if (!armada && paso.startsWith(QLatin1String("Autorizando en ARCA la Factura")))
                armada = m_arca.armar(falla);
        });
    QVERIFY(armada);
    m_arca.desarmar();

    const bool anulada = nota != Ninguno;
    const bool reemitida = reemision != Ninguno;
    QCOMPARE(r.anulada, anulada);
    QCOMPARE(r.nota.has_value(), anulada);
    QCOMPARE(r.reemision.has_value(), reemitida);
    if (anulada)
        QVERIFY2(static_cast<int>(r.nota->estado) == nota, qPrintable(r.mensaje));
    if (reemitida)
        QVERIFY2(static_cast<int>(r.reemision->estado) == reemision, qPrintable(r.mensaje));
    // The operator reads what was issued and, when it failed, what was not.
    QVERIFY2(r.mensaje.contains(QLatin1String("Factura B 000") + QString::number(ptoVta) +
                                QLatin1String("-00000001")),
             qPrintable(r.mensaje));
    QVERIFY2(r.mensaje.contains(anulada ? QLatin1String("quedo anulada") : QLatin1String("sigue vigente")),
             qPrintable(r.mensaje));
    if (reemite && !reemitida)
        QVERIFY2(r.mensaje.contains(QLatin1String("La factura nueva no se emitio")), qPrintable(r.mensaje));

    // What is pending is retried as Vantero's F9 does, and ends authorized.
    Autorizacion().reintentarPendientes();
    QCOMPARE(
        Entero(QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS where ESTADO in (1, 2, 5)")),
        0);

    QCOMPARE(NotasQueCitan(factura), anulada ? 1 : 0);
    QCOMPARE(Entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                        .arg(factura)),
             anulada ? 11 : 0);
    // Sold, taken back by the note, sold again by the new invoice: each exactly once.
    QCOMPARE(Stock(), stock - 2 + (anulada ? 2 : 0) - (reemitida ? 2 : 0));
    SinNumerosRepetidos();
    // Every authorized note and invoice was asked for at most once per number at ARCA.
    const QJsonArray alla = m_arca.estado()[QStringLiteral("comprobantes")].toArray();
    for (const QJsonValue &c : alla)
        QVERIFY(c.toObject()[QStringLiteral("autorizaciones")].toInt() <= 1);
}

void TestAnulacionElectronica::notaRechazadaAlReintentar()
{
    constexpr int ptoVta = 30;
    Activar(QString::number(ptoVta));
    const qint64 factura = Emitir(ptoVta, false);
    QVERIFY(factura);
    const int vendida = Stock();
    PedidoAnulacion pedido;
    pedido.idComprobante = factura;
    // The note stays pending: the invoice is out of the list, the goods back.
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    const ResultadoAnulacionElectronica pendiente =
        AnulacionElectronica(*mFacturacion, Autorizacion()).Anular(pedido);
    m_arca.desarmar();
    QVERIFY(pendiente.anulada);
    QCOMPARE(pendiente.nota->estado, Estado::Pendiente);
    QCOMPARE(Stock(), vendida + 2);
    // Rejected on the retry Vantero's F9 makes: the invoice is in force again, its goods sold once.
    QVERIFY(m_arca.armar(QStringLiteral("rechazo_10242")));
    Autorizacion().reintentarPendientes();
    m_arca.desarmar();
    QCOMPARE(Entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                        .arg(factura)),
             0);
    QCOMPARE(NotasQueCitan(factura), 0);
    QCOMPARE(Stock(), vendida);
    QCOMPARE(Entero(QStringLiteral("select count(*) from ANULACIONES_ELECTRONICAS")), 0);

    // Annulled again, now authorized: printed from what was stored, the quantity returned.
    const ResultadoAnulacionElectronica hecha =
        AnulacionElectronica(*mFacturacion, Autorizacion()).Anular(pedido);
    QVERIFY2(hecha.nota && hecha.nota->estado == Estado::Autorizado, qPrintable(hecha.mensaje));
    QCOMPARE(NotasQueCitan(factura), 1);
    const auto impresion =
        ImpresionGuardada(*mFacturacion, Autorizacion().Ajustes()).Leer(hecha.nota->idComprobante);
    QVERIFY(impresion);
    QCOMPARE(impresion->comprobante.lineas[0].cantidad, QStringLiteral("2"));
    QCOMPARE(impresion->cae, hecha.nota->cae);
    SinNumerosRepetidos();
}

void TestAnulacionElectronica::pendienteNoSeAnula()
{
    Activar(QString::number(PuntoPendiente));
    TfFacturacion *v = m_prueba->ventana.get();
    // Stored while the service is down: pending, never authorized.
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(PuntoPendiente, 1, false);
    const ResultadoGrabacion g = Autorizacion().grabar(c.datos, c.electronico);
    QVERIFY(g.grabado);
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    QCOMPARE(Autorizacion().autorizar(g.idComprobante).estado, Estado::Pendiente);
    m_arca.desarmar();
    const int stock = Stock();
    const QString notas = QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where CODIGO = 6");
    const int notasAntes = Entero(notas);
    v->LimpiarAnulacion();
    QVERIFY(m_prueba->elegirFactura(NumeroElectronico::Almacenado(PuntoPendiente, 1)));
    const QStringList cajas = Confirmar();
    QCOMPARE(cajas.size(), 1);
    QVERIFY2(cajas[0].contains(QLatin1String("todavia no esta autorizada")) &&
                 cajas[0].contains(QLatin1String("resuelvala primero")),
             qPrintable(cajas[0]));
    // Nothing issued: the invoice stays in force and listed, the stock as it was.
    QCOMPARE(Entero(notas), notasAntes);
    QCOMPARE(Stock(), stock);
    QVERIFY(AnulacionDePrueba::listadas().contains(g.idComprobante));
}

FACTURACION_TEST_MAIN(TestAnulacionElectronica)
#include "tst_anulacion_electronica.moc"
