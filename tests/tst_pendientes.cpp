// The pending vouchers list on a fresh database, against the local stand-in of ARCA:
// which electronic vouchers it shows in each fiscal state and how, the vouchers issued
// under an advance code still to report with their deadline, reported from it; the
// summary (the certificate's expiry, the login tickets); that its reads go along the
// state's indexes; and the dialog in Vantero's window driven by keys: F11, the request
// shown without secrets, an uncertain voucher retried until it leaves the list.
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "CmsSigner.h"
#include "ComprobantesPendientes.h"
#include "ContingenciaCaea.h"
#include "Dataset.h"
#include "ElectronicaDePrueba.h"
#include "FlatEdit.h"
#include "IniFile.h"
#include "MessageBoxWatcher.h"
#include "RegistroFiscal.h"
#include "TestMain.h"
#include "TfPendientes.h"
#include "TitleBand.h"
#include "VentanaDePrueba.h"

#include <functional>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QUrl>

namespace {

// Grabar() chooses who issues a voucher by comparing its point of sale with PuntoCaea, so the two
// numbers must differ. The SQL in lecturasPorElEstado() writes the 3 out by hand and has to follow
// PuntoCae if it changes.
constexpr int PuntoCae = 3;
constexpr int PuntoCaea = 7;

// What a test does to a voucher after storing it (ready).
enum class Paso
{
    Ninguno,
    Enviando,
    Incierto,
    Bloqueado,
    Rechazado,
    // Refused just as Rechazado, but then the clock moves past the days a refusal stays listed.
    RechazadoAntes,
    Autorizado,
};

} // namespace

// Qt Test carries the columns of a data table in QVariant, so addColumn and QFETCH need both enums
// declared as metatypes. The macro has to stand at global scope, hence after the namespace is
// closed.
Q_DECLARE_METATYPE(Paso)
Q_DECLARE_METATYPE(LineaResumen::Nivel)

class TestPendientes : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests, with init() and cleanup() around each row of data;
    // a slot ending in _data fills the rows of the one it is named after. Helpers stay under plain
    // private so that they are not taken for tests.
    void initTestCase();
    void init();
    void cleanup();
    void estadosEnLaLista_data();
    void estadosEnLaLista();
    void caeaPorInformar();
    void lecturasPorElEstado_data();
    void lecturasPorElEstado();
    void vencimientoDelCertificado_data();
    void vencimientoDelCertificado();
    void ticketsEnElResumen_data();
    void ticketsEnElResumen();
    void dialogoEnLaVentana();

private:
    // The installation's electronic settings (CAE point of sale 3; CAEA point of sale 7
    // when asked, with the code of today's fortnight kept).
    void Instalar(bool conCaea = false);
    void Hora(const QDateTime &ahora);
    AutorizacionElectronica &Autorizacion();
    ComprobantesPendientes &Pendientes();
    qint64 Grabar(int ptoVta = PuntoCae);
    // Sent under `numero`, and the answer lost.
    void DejarIncierto(qint64 id, qint64 numero);
    // Records read so far by the program's connection. It is a running total, so a caller takes it
    // before and after and subtracts.
    qint64 Lecturas();
    // Runs `accion` on the first modal dialog of class T that shows.
    template <class T> static void AlAbrirse(const std::function<void(T *)> &accion);

    // Started once for the whole run, unlike the members below, which init() and the helpers build
    // anew for each row.
    ArcaSimulado m_arca;
    std::unique_ptr<VentanaDePrueba> m_prueba;
    std::optional<AjustesElectronicos> m_ajustes;
    std::unique_ptr<AutorizacionElectronica> m_autorizacion;
    std::unique_ptr<ComprobantesPendientes> m_pendientes;
    // The program's clock. The objects under test get a lambda that reads this member at each
    // call, so changing it takes effect on objects already built.
    QDateTime m_ahora;
};

void TestPendientes::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
}

void TestPendientes::init()
{
    m_prueba = std::make_unique<VentanaDePrueba>();
    QVERIFY(m_prueba->db.isValid());
    QVERIFY(m_arca.vencerTickets());
    m_ahora = QDateTime::currentDateTime();
}

void TestPendientes::cleanup()
{
    m_arca.desarmar();
    m_arca.fijarReloj({});
    m_pendientes.reset();
    m_autorizacion.reset();
    m_ajustes.reset();
    m_prueba.reset();
}

void TestPendientes::Hora(const QDateTime &ahora)
{
    m_ahora = ahora;
    QVERIFY(m_arca.fijarReloj(ahora));
}

void TestPendientes::Instalar(bool conCaea)
{
    TestDatabase &db = m_prueba->db;
    // AMBIENTE 1 is also what ticketsEnElResumen() gives its ticket; the two must agree for the
    // summary to find it.
    db.exec(QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS) "
                           "values (1, %1, 1, '%2', 2000)")
                .arg(ArcaSimulado::cuit())
                .arg(PuntoCae));
    // Has to be stored before the settings are read below, since m_ajustes is what
    // ContingenciaCaea works with.
    if (conCaea)
        db.exec(QStringLiteral("insert into ELECTRONICA_CAEA_PUNTOS (PTOVTA) values (%1)").arg(PuntoCaea));
    // The file goes in the database's own folder because that is the folder given to Leer() here
    // and to the window in dialogoEnLaVentana().
    IniFile ini(QDir(db.folder()).filePath(AjustesElectronicos::Archivo));
    const QString s = QStringLiteral("Electronica");
    ini.writeString(s, QStringLiteral("Certificado"), m_arca.certificadoContribuyente());
    ini.writeString(s, QStringLiteral("Clave"), m_arca.claveContribuyente());
    ini.writeString(s, QStringLiteral("AutoridadesAdicionales"), m_arca.certificadoCa());
    // Only the scheme and the authority (host and port) are kept; the path of the service is
    // dropped.
    const QUrl url(m_arca.urlWsfe());
    ini.writeString(s, QStringLiteral("ServiciosSimulados"),
                    url.scheme() + QStringLiteral("://") + url.authority());
    QVERIFY(ini.save());
    // Two checks: there may be no settings at all, told in aviso, or settings that were read but
    // carry a problema.
    const LecturaAjustes l = AjustesElectronicos::Leer(*m_prueba->datos, db.folder());
    QVERIFY2(l.ajustes, qPrintable(l.aviso));
    QVERIFY2(l.ajustes->problema.isEmpty(), qPrintable(l.ajustes->problema));
    m_ajustes = l.ajustes;
    if (!conCaea)
        return;
    // The code of today's fortnight, asked for three days before it.
    const QDate hoy = QDate::currentDate();
    const auto [periodo, orden] = ContingenciaCaea::Quincena(hoy);
    Hora(QDateTime(ContingenciaCaea::InicioQuincena(periodo, orden).addDays(-3), QTime(9, 0)));
    ContingenciaCaea contingencia(*m_prueba->datos, *m_ajustes, [this] { return m_ahora; });
    // The fortnight under way then is not asked for so late: only the next one matters.
    contingencia.AsegurarCodigos();
    // Back to today, where the code just obtained must be the one in force. The fixed hour of
    // 10:00 keeps the time left to report independent of when the test runs.
    Hora(QDateTime(hoy, QTime(10, 0)));
    QVERIFY(contingencia.Vigente());
}

AutorizacionElectronica &TestPendientes::Autorizacion()
{
    // Built on first use, so Instalar() must have run before: m_ajustes is dereferenced here
    // without a check, and is empty until then.
    if (!m_autorizacion)
        m_autorizacion = std::make_unique<AutorizacionElectronica>(*m_prueba->datos, *m_ajustes);
    return *m_autorizacion;
}

ComprobantesPendientes &TestPendientes::Pendientes()
{
    // One object serves the whole row even when the clock moves, since it asks the lambda for the
    // time. caeaPorInformar() relies on this to go past the deadline and come back.
    if (!m_pendientes)
        m_pendientes = std::make_unique<ComprobantesPendientes>(*m_prueba->datos, Autorizacion(),
                                                                [this] { return m_ahora; });
    return *m_pendientes;
}

qint64 TestPendientes::Grabar(int ptoVta)
{
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(ptoVta);
    // A voucher for PuntoCaea is issued under the advance code, which needs Instalar(true); one
    // for another point of sale is only stored, still to be authorized.
    const ResultadoGrabacion r =
        ptoVta == PuntoCaea ? ContingenciaCaea(*m_prueba->datos, *m_ajustes, [this] { return m_ahora; })
                                  .grabar(c.datos, c.electronico)
                            : Autorizacion().grabar(c.datos, c.electronico);
    // QVERIFY returns without a value, so it cannot be used in a function that returns the id;
    // qFatal stops the run instead.
    if (!r.grabado)
        qFatal("no se grabo: %s", qPrintable(r.mensaje));
    return r.idComprobante;
}

void TestPendientes::DejarIncierto(qint64 id, qint64 numero)
{
    RegistroFiscal registro(*m_prueba->datos);
    SolicitudComprobante s = registro.Leer(id)->solicitud;
    s.cbteNro = numero;
    registro.Enviando(id, s);
    registro.Incierto(id, QString(), QStringLiteral("La respuesta de ARCA no llego"), QByteArray());
}

qint64 TestPendientes::Lecturas()
{
    // Read from a side connection: the program's own would see one snapshot of the counters.
    Dataset propia(m_prueba->datos->Base, {QStringLiteral("select current_connection from RDB$DATABASE")});
    propia.open();
    return m_prueba->db
        .scalar(
            QStringLiteral("select r.MON$RECORD_IDX_READS + r.MON$RECORD_SEQ_READS from MON$ATTACHMENTS a "
                           "join MON$RECORD_STATS r on r.MON$STAT_ID = a.MON$STAT_ID "
                           "where a.MON$ATTACHMENT_ID = %1")
                .arg(propia.value(0).toLongLong()))
        .toLongLong();
}

template <class T> void TestPendientes::AlAbrirse(const std::function<void(T *)> &accion)
{
    // A modal dialog blocks the call that opens it, so this must be armed before the key is sent;
    // the timer then fires inside the dialog's own event loop. What `accion` captures by reference
    // has to live until the dialog closes.
    auto *espera = new QTimer;
    QObject::connect(espera, &QTimer::timeout, [espera, accion] {
        T *dialogo = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialogo || !dialogo->isVisible())
            return;
        // Stopped before running `accion`, which may open another dialog with its own event loop:
        // a live timer would fire again there. It is deleted later because this code runs from its
        // own signal.
        espera->stop();
        espera->deleteLater();
        accion(dialogo);
    });
    espera->start(20);
}

void TestPendientes::estadosEnLaLista_data()
{
    // The columns from "estado" on are compared only when "listado" is true, so the rows that are
    // not listed leave them blank.
    QTest::addColumn<Paso>("paso");
    QTest::addColumn<bool>("listado");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<bool>("reintentable");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("mensaje");
    // The voucher row of a refused voucher is gone: its request tells who it was for.
    QTest::newRow("sin enviar") << Paso::Ninguno << true << "Sin enviar" << true << "GALLO HNOS"
                                << "";
    QTest::newRow("enviando") << Paso::Enviando << true << "Enviando" << true << "GALLO HNOS"
                              << "";
    QTest::newRow("incierto") << Paso::Incierto << true << "Incierto" << true << "GALLO HNOS"
                              << "La respuesta de ARCA no llego";
    QTest::newRow("bloqueado") << Paso::Bloqueado << true << "Bloqueado" << false << "GALLO HNOS"
                               << "Serie detenida";
    QTest::newRow("rechazado hoy") << Paso::Rechazado << true << "Rechazado" << false << "Consumidor final"
                                   << "Total mal sumado";
    // The eight is only in the row's name; the test moves the clock by DiasRechazados + 1.
    QTest::newRow("rechazado hace ocho dias") << Paso::RechazadoAntes << false << "" << false << ""
                                              << "";
    QTest::newRow("autorizado") << Paso::Autorizado << false << "" << false << ""
                                << "";
}

void TestPendientes::estadosEnLaLista()
{
    QFETCH(Paso, paso);
    QFETCH(bool, listado);
    QFETCH(QString, estado);
    QFETCH(bool, reintentable);
    QFETCH(QString, cliente);
    QFETCH(QString, mensaje);
    Instalar();
    // A first voucher goes through the whole authorization, both to check that it stays out of the
    // list and to come before the one under test, which is given number 2.
    const qint64 otro = Grabar();
    Autorizacion().autorizar(otro);
    const qint64 id = Grabar();
    RegistroFiscal registro(*m_prueba->datos);
    SolicitudComprobante enviada = registro.Leer(id)->solicitud;
    enviada.cbteNro = 2;
    switch (paso) {
    case Paso::Ninguno:
        break;
    case Paso::Enviando:
        registro.Enviando(id, enviada);
        break;
    case Paso::Incierto:
        DejarIncierto(id, 2);
        break;
    case Paso::Bloqueado:
        registro.Enviando(id, enviada);
        registro.Bloqueado(id, QStringLiteral("Serie detenida"));
        break;
    case Paso::Rechazado:
    case Paso::RechazadoAntes:
        registro.Enviando(id, enviada);
        registro.Rechazado(id, QStringLiteral("10048"), QStringLiteral("Total mal sumado"), QByteArray());
        if (paso == Paso::RechazadoAntes)
            m_ahora = m_ahora.addDays(ComprobantesPendientes::DiasRechazados + 1);
        break;
    case Paso::Autorizado:
        registro.Enviando(id, enviada);
        registro.Autorizado(id, QStringLiteral("12345678901234"), QDate::currentDate().addDays(10), {},
                            QByteArray());
        break;
    }

    const QList<FilaPendiente> lista = Pendientes().Lista();
    // The voucher authorized first is never listed.
    QVERIFY(std::none_of(lista.cbegin(), lista.cend(),
                         [&](const FilaPendiente &f) { return f.idComprobante == otro; }));
    QCOMPARE(lista.size(), listado ? 1 : 0);
    // The checks below read the first row, and first() must not be called on an empty list.
    if (!listado)
        return;
    const FilaPendiente &f = lista.first();
    QCOMPARE(f.idComprobante, id);
    QCOMPARE(f.estado, estado);
    QCOMPARE(f.reintentable, reintentable);
    QCOMPARE(f.cliente, cliente);
    QCOMPARE(f.mensaje, mensaje);
    QCOMPARE(f.tipo, QStringLiteral("Factura"));
    QCOMPARE(f.letra, QStringLiteral("B"));
    QCOMPARE(f.ptoVta, PuntoCae);
    QCOMPARE(f.fecha, QDate::currentDate());
    // Totals are in cents: 12100 is the 121.00 that dialogoEnLaVentana() finds in the request.
    QCOMPARE(f.totalCentavos, qint64(12100));
    QVERIFY(!f.caea);
    if (paso == Paso::Rechazado) {
        QCOMPARE(f.numero, qint64(2));
        QCOMPARE(f.codigo, QStringLiteral("10048"));
        // Nothing to retry: the operator reads why and what to do.
        const ReintentoPendiente r = Pendientes().Reintentar(f);
        QVERIFY2(r.mensaje.contains(QLatin1String("emitalo de nuevo")), qPrintable(r.mensaje));
        QVERIFY(r.autorizados.isEmpty());
    }
}

void TestPendientes::caeaPorInformar()
{
    Instalar(true);
    // Issued under the code, so both have their number at once, 1 and 2, without ARCA being asked.
    const qint64 primero = Grabar(PuntoCaea);
    const qint64 segundo = Grabar(PuntoCaea);
    const std::optional<CaeaVigente> vigente =
        ContingenciaCaea(*m_prueba->datos, *m_ajustes, [this] { return m_ahora; }).Vigente();
    QVERIFY(vigente);
    const CaeaVigente caea = *vigente;

    QList<FilaPendiente> lista = Pendientes().Lista();
    QCOMPARE(lista.size(), 2);
    // The list must come in the order of issue; each row is paired with its id and its number.
    for (const auto &[f, id, numero] : {std::tuple{lista[0], primero, 1}, std::tuple{lista[1], segundo, 2}}) {
        QCOMPARE(f.idComprobante, id);
        QVERIFY(f.caea);
        QCOMPARE(f.numero, qint64(numero));
        QCOMPARE(f.estado, QStringLiteral("CAEA a informar"));
        QCOMPARE(f.cliente, QStringLiteral("GALLO HNOS"));
        QCOMPARE(f.totalCentavos, qint64(12100));
        QCOMPARE(f.codigoCaea, caea.caea);
        // Its deadline is the end of the code's last day to report (FchTopeInf).
        QCOMPARE(f.limite, QDateTime(caea.tope, QTime(23, 59, 59)));
        // With the last day five days ahead and the clock at 10:00, this is 5 days and 13:59:59,
        // that is 432000 + 50399 = 482399 seconds.
        QCOMPARE(f.segundosRestantes, m_ahora.secsTo(f.limite));
        QVERIFY(f.reintentable);
    }
    const QList<LineaResumen> resumen = Pendientes().Resumen();
    // Looks for the text in any line, so the checks do not depend on the order of the summary.
    const auto dice = [&](const QString &texto) {
        return std::any_of(resumen.cbegin(), resumen.cend(),
                           [&](const LineaResumen &l) { return l.texto.contains(texto); });
    };
    QVERIFY(dice(QStringLiteral("CAEA %1 de la quincena del %2")
                     .arg(caea.caea, caea.desde.toString(QStringLiteral("dd/MM/yyyy")))));
    // The time left is put into words by the same Plazo() from the deadline of the row, so the
    // summary and the list must count from the same moment.
    QVERIFY(dice(QStringLiteral("CAEA %1: 2 comprobantes o puntos de venta por informar a ARCA; quedan %2")
                     .arg(caea.caea, ComprobantesPendientes::Plazo(m_ahora.secsTo(lista[0].limite)))));

    // Past its deadline it can no longer be reported, and the operator is told so.
    const QDateTime antes = m_ahora;
    // At 09:00 on the day after the last one, 9 hours and 1 second have gone by since 23:59:59, so
    // segundosRestantes is -32401. The clock is put back below, before the retry that must
    // succeed.
    m_ahora = QDateTime(caea.tope.addDays(1), QTime(9, 0));
    const FilaPendiente vencido = Pendientes().Lista().first();
    QVERIFY(!vencido.reintentable);
    QVERIFY(vencido.segundosRestantes < 0);
    QVERIFY(Pendientes().Reintentar(vencido).mensaje.contains(QLatin1String("vencio")));

    // In time, one retry reports both, in their order, once each.
    m_ahora = antes;
    // The second row is the one passed, yet both are reported: a retry under an advance code takes
    // in the earlier voucher too.
    const ReintentoPendiente r = Pendientes().Reintentar(lista[1]);
    QVERIFY2(r.mensaje.contains(QLatin1String("2 comprobantes informados")), qPrintable(r.mensaje));
    QVERIFY(Pendientes().Lista().isEmpty());
    for (const qint64 numero : {1, 2}) {
        const QJsonObject alla = m_arca.comprobante(PuntoCaea, 6, numero);
        QCOMPARE(alla[QStringLiteral("caea")].toString(), caea.caea);
        QCOMPARE(alla[QStringLiteral("solicitudes")].toInt(), 1);
    }
}

void TestPendientes::lecturasPorElEstado_data()
{
    // Firebird weighs its indexes by stored statistics, which are not refreshed as rows go in. The
    // same reads are therefore measured with those of a new database and with recalculated ones,
    // as the plan chosen may differ.
    QTest::addColumn<bool>("recalculadas");
    QTest::newRow("base nueva") << false;
    QTest::newRow("estadisticas recalculadas") << true;
}

void TestPendientes::lecturasPorElEstado()
{
    QFETCH(bool, recalculadas);
    Instalar();
    // Thousands of vouchers authorized and printed, and one of each that is listed.
    constexpr int Autorizados = 4000;
    // Firebird limits how deep a recursive query may go (1024 levels), so the 4000 rows come from
    // crossing two short series: i from 1 to 1000 and j from 0 to 3. For j = 3 and i = 1000 the id
    // is 1004000 and the number 4000. All have IMPRESO set.
    m_prueba->db.exec(QStringLiteral(
        "insert into COMPROBANTES_ELECTRONICOS (IDCUENTASMOVIMIENTOS, PTOVTA, CBTETIPO, NUMERO, ESTADO, "
        "CAMBIO, IMPRESO) with recursive n (i) as (select 1 from RDB$DATABASE union all select i + 1 from n "
        "where i < 1000), m (j) as (select 0 from RDB$DATABASE union all select j + 1 from m where j < 3) "
        "select 1000000 + j * 1000 + i, 3, 6, j * 1000 + i, 3, current_timestamp, current_timestamp "
        "from n cross join m"));
    const QString fila =
        QStringLiteral("insert into COMPROBANTES_ELECTRONICOS (IDCUENTASMOVIMIENTOS, PTOVTA, "
                       "CBTETIPO, NUMERO, ESTADO, CAMBIO) values (%1, 3, 6, %2, %3, current_timestamp)");
    // Ids 2000001 to 2000006 get numbers 4001 to 4006, following those above. The last has state 3
    // like the thousands, but no IMPRESO, so it is the one still to print.
    for (const auto &[id, estado] :
         {std::pair{2000001, 1}, {2000002, 2}, {2000003, 4}, {2000004, 5}, {2000005, 6}, {2000006, 3}})
        m_prueba->db.exec(fila.arg(id).arg(id - 2000000 + Autorizados).arg(estado));
    // Recalculated only after the rows are in, or the statistics would still describe an empty
    // table.
    if (recalculadas)
        for (const char *indice :
             {"PK_COMPROBANTES_ELECTRONICOS", "IX_CBTEELEC_ESTADO", "IX_CBTEELEC_IMPRESO"})
            m_prueba->db.exec(QStringLiteral("set statistics index ") + QLatin1String(indice));

    RegistroFiscal registro(*m_prueba->datos);
    // The counts come first so that a low number of reads below cannot be due to finding nothing.
    // They also leave the object of Pendientes() built before the measuring starts.
    QCOMPARE(registro.Pendientes().size(), 4);
    QCOMPARE(registro.SinImprimir().size(), 1);
    QCOMPARE(Pendientes().Lista().size(), 5);
    const QList<QPair<const char *, std::function<void()>>> lecturas = {
        {"Pendientes", [&] { registro.Pendientes(); }},
        {"SinImprimir", [&] { registro.SinImprimir(); }},
        {"Lista", [&] { Pendientes().Lista(); }},
    };
    for (const auto &[nombre, leer] : lecturas) {
        // The difference may include the read Lecturas() makes of its own on this connection. The
        // limit of 100 leaves room for that and for small lookups, and is still far below the 4006
        // rows of a full walk.
        const qint64 antes = Lecturas();
        leer();
        const qint64 leidas = Lecturas() - antes;
        // A walk of the table would read every one of the thousands authorized.
        QVERIFY2(leidas < 100, qPrintable(QStringLiteral("%1 read %2 records among %3 vouchers")
                                              .arg(QLatin1String(nombre))
                                              .arg(leidas)
                                              .arg(Autorizados + 6)));
    }
}

void TestPendientes::vencimientoDelCertificado_data()
{
    // Days from the clock to the expiry; a negative number puts the clock after it. The rows fix
    // the limits: 40 days ahead is still normal, 30 already warns, and one day past is an error.
    QTest::addColumn<int>("diasAntes");
    QTest::addColumn<LineaResumen::Nivel>("nivel");
    QTest::addColumn<QString>("dice");
    QTest::newRow("vence en 40 dias") << 40 << LineaResumen::Nivel::Normal << "Certificado: vence el";
    QTest::newRow("vence en 30 dias") << 30 << LineaResumen::Nivel::Aviso << "pida uno nuevo en ARCA";
    QTest::newRow("vence en 10 dias") << 10 << LineaResumen::Nivel::Aviso << "(quedan 10 dias)";
    QTest::newRow("vencido ayer") << -1 << LineaResumen::Nivel::Error << "El certificado vencio el";
}

void TestPendientes::vencimientoDelCertificado()
{
    QFETCH(int, diasAntes);
    QFETCH(LineaResumen::Nivel, nivel);
    QFETCH(QString, dice);
    // The stand-in's taxpayer certificate, read at a clock so many days before its expiry.
    const QString certificado = m_arca.certificadoContribuyente();
    const QDateTime vence = CmsSigner::expiry(certificado);
    QVERIFY(vence.isValid());
    const LineaResumen l = ComprobantesPendientes::Certificado(certificado, vence.addDays(-diasAntes));
    QCOMPARE(l.nivel, nivel);
    QVERIFY2(l.texto.contains(dice), qPrintable(l.texto));
    // The message gives the date in local time, which may not be that of the certificate's own
    // time: 01:00 UTC is 22:00 of the day before at UTC-3.
    QVERIFY(l.texto.contains(vence.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy"))));

    // A station whose file cannot be read authorizes nothing: said as an error, without its path.
    const LineaResumen sin = ComprobantesPendientes::Certificado(m_arca.claveContribuyente(), vence);
    QCOMPARE(sin.nivel, LineaResumen::Nivel::Error);
    QVERIFY(!sin.texto.contains(m_arca.carpeta()));
}

void TestPendientes::ticketsEnElResumen_data()
{
    // Hours from now to the ticket's expiry; 0 means that no ticket is stored.
    QTest::addColumn<int>("horas");
    QTest::addColumn<QString>("dice");
    QTest::newRow("ninguno") << 0 << "Ticket de acceso de wsfe: ninguno todavia";
    QTest::newRow("valido") << 5 << "Ticket de acceso de wsfe: valido hasta el";
    QTest::newRow("vencido") << -1 << "Ticket de acceso de wsfe: vencido el";
}

void TestPendientes::ticketsEnElResumen()
{
    QFETCH(int, horas);
    QFETCH(QString, dice);
    Instalar();
    // Both the token and the sign contain "SECRET", so the single search below finds either of
    // them if it reaches the summary. The expiry counts from the database's clock and the summary
    // uses m_ahora; with whole hours between them, the small difference does not matter.
    if (horas != 0)
        m_prueba->db.exec(QStringLiteral("insert into ELECTRONICA_TICKETS (SERVICIO, AMBIENTE, TOKEN, SIGN, "
                                         "VENCIMIENTO) values ('wsfe', 1, 'TOKENSECRETO', 'FIRMASECRETA', "
                                         "dateadd(%1 hour to current_timestamp))")
                              .arg(horas));
    const QList<LineaResumen> resumen = Pendientes().Resumen();
    QStringList textos;
    for (const LineaResumen &l : resumen)
        textos << l.texto;
    const QString todo = textos.join(QLatin1Char('\n'));
    QVERIFY2(todo.contains(dice), qPrintable(todo));
    QVERIFY(!todo.contains(QLatin1String("SECRET")));
    // Only one line per service: the authorizer's line goes among these later.
    QCOMPARE(todo.count(QLatin1String("Ticket de acceso")), 1);
}

void TestPendientes::dialogoEnLaVentana()
{
    // The window is shown before there are any electronic settings; it takes them from
    // LeerAjustesElectronicos() once Instalar() has written them. From there the test uses the
    // window's own authorizer, not the one of Autorizacion().
    TfFacturacion *v = m_prueba->mostrar();
    Instalar();
    MessageBoxWatcher cajas;
    v->LeerAjustesElectronicos(m_prueba->db.folder());
    m_prueba->esperarVentana();
    QVERIFY(v->Electronica());
    // A voucher authorized (the ticket is stored then), and one whose answer was lost.
    AutorizacionElectronica &autorizacion = *v->Electronica();
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(PuntoCae);
    const qint64 primero = autorizacion.grabar(c.datos, c.electronico).idComprobante;
    QCOMPARE(autorizacion.autorizar(primero).estado, ResultadoElectronico::Estado::Autorizado);
    const qint64 incierto = autorizacion.grabar(c.datos, c.electronico).idComprobante;
    DejarIncierto(incierto, 2);
    // The values the login really stored, to be searched for in the request on screen. They must
    // not be empty, since an empty text is found in any string and the checks below would fail for
    // the wrong reason.
    const QString token =
        m_prueba->db.scalar(QStringLiteral("select TOKEN from ELECTRONICA_TICKETS")).toString();
    const QString firma =
        m_prueba->db.scalar(QStringLiteral("select SIGN from ELECTRONICA_TICKETS")).toString();
    QVERIFY(!token.isEmpty() && !firma.isEmpty());
    // Drops the boxes shown so far, so that the text checked at the end can only come from the
    // retry.
    cajas.clear();

    // Filled in while the dialogs are open and checked after they close. A QVERIFY failing inside
    // the lambda would return from it alone and leave the dialog open, with the test blocked
    // behind it.
    QString pedido;
    QStringList avisos;
    QList<qint64> antes;
    QList<qint64> despues;
    bool enAmarillo = false;
    AlAbrirse<TfPendientes>([&](TfPendientes *d) {
        for (const FilaPendiente &f : d->Filas())
            antes << f.idComprobante;
        // The stand-in's certificate lasts a month: its expiry is warned, in the warning colour.
        for (const QLabel *l : d->findChildren<QLabel *>(QStringLiteral("Resumen")))
            if (l->text().contains(QLatin1String("El certificado vence")))
                enAmarillo = l->styleSheet().contains(QLatin1String("255, 236, 150"));
        d->grab().save(QDir(VentanaDePrueba::carpetaCapturas()).filePath(QStringLiteral("pendientes.png")));
        // QDialog would match the pending list as well. The V is sent right after arming, so the
        // timer first fires in the event loop of the request's dialog, when that is the active
        // one.
        AlAbrirse<QDialog>([&](QDialog *p) {
            pedido = p->findChild<QPlainTextEdit *>(QStringLiteral("tPedido"))->toPlainText();
            // Closes the request, without which the key V below would not return.
            QTest::keyClick(p->focusWidget(), Qt::Key_Escape);
        });
        // Each key returns only when its work is done: V once the request is closed, Return once
        // the voucher has been retried. The rows read next are therefore those after the retry.
        QTest::keyClick(d->Lista, Qt::Key_V);
        QTest::keyClick(d->Lista, Qt::Key_Return);
        for (const FilaPendiente &f : d->Filas())
            despues << f.idComprobante;
        QTest::keyClick(d->Lista, Qt::Key_Escape);
    });
    // Sent to a field of the header, as when the operator is typing there. The call comes back
    // when the list is closed by the Escape above.
    QTest::keyClick(v->Cabecera()->RazonSocial(), Qt::Key_F11);
    m_prueba->esperarVentana();
    QVERIFY(!QApplication::activeModalWidget());

    QCOMPARE(antes, QList<qint64>{incierto});
    QVERIFY(enAmarillo);
    // The request as it goes, without the login's token and sign, nor the key.
    QVERIFY2(pedido.contains(QLatin1String("CbteTipo>6<")), qPrintable(pedido));
    QVERIFY(pedido.contains(QLatin1String("CbteDesde>2<")));
    QVERIFY(pedido.contains(QLatin1String("ImpTotal>121.00<")));
    // Neither the stored values nor, below, the name of the Token element may appear: the login is
    // left out of the text, not just blanked.
    QVERIFY(!pedido.contains(token) && !pedido.contains(firma));
    QVERIFY(!pedido.contains(QLatin1String("Token")) && !pedido.contains(QLatin1String("PRIVATE KEY")));
    // Retried: authorized once at ARCA under its number, told, and gone from the list.
    QVERIFY(despues.isEmpty());
    QCOMPARE(m_arca.comprobante(PuntoCae, 6, 2).value(QStringLiteral("solicitudes")).toInt(), 1);
    QCOMPARE(RegistroFiscal(*m_prueba->datos).Leer(incierto)->estado, EstadoFiscal::Autorizado);
    QVERIFY2(cajas.texts().join(QLatin1Char('\n')).contains(QLatin1String("autorizada por ARCA")),
             qPrintable(cajas.texts().join(QLatin1Char('\n'))));
}

// Supplies main(). The class with Q_OBJECT is defined in this .cpp and not in a header, so its moc
// output has to be included here, after the class.
FACTURACION_TEST_MAIN(TestPendientes)
#include "tst_pendientes.moc"
