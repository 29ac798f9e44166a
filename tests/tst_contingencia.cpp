// Confirma when ARCA cannot be reached, on a fresh database against the local stand-in
// of ARCA: a day at the counter with the service down from noon to two (vouchers
// issued under the advance code meanwhile, reported by the upkeep once it answers,
// each once, and a point of sale without movement reported once even when the
// answer is lost), the ways out offered and chosen by keys, and the CAI booklets:
// what they refuse and a voucher printed on a form with its CAI.
#include "AjustesElectronicos.h"
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "ContingenciaCaea.h"
#include "ContingenciaConfirma.h"
#include "DisposicionComprobante.h"
#include "ElectronicaDePrueba.h"
#include "ErrorFiscal.h"
#include "ImprimirComprobante.h"
#include "IniFile.h"
#include "MantenimientoCaea.h"
#include "PlatformPrinter.h"
#include "QtPrinter.h"
#include "RegistroCai.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TfContingencia.h"
#include "TmFacturacion.h"

#include <memory>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QProcess>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>

namespace {

using Eleccion = EleccionContingencia;

// Keeps the order of the options, so comparing its result checks which ways are offered and in
// which order.
QList<Eleccion> Elecciones(const QList<OpcionContingencia> &opciones)
{
    QList<Eleccion> e;
    for (const OpcionContingencia &o : opciones)
        e.append(o.eleccion);
    return e;
}

} // namespace

// QtTest passes column values as QVariant, so these two types must be declared here, at global
// scope and ahead of the `addColumn` and `QFETCH` calls that use them.
Q_DECLARE_METATYPE(ContingenciasPermitidas)
Q_DECLARE_METATYPE(EleccionContingencia)

class TestContingencia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest runs `init` and `cleanup` around each data row too, so a row of `talonarioRechaza`
    // finds no booklets left by the row before.
    void init();
    void cleanup();
    void contingenciasDeLaBase_data();
    void contingenciasDeLaBase();
    void opcionesOfrecidas_data();
    void opcionesOfrecidas();
    void dialogoPorTeclado();
    void jornadaConCaidaAlMediodia();
    void talonarioRechaza_data();
    void talonarioRechaza();
    void comprobanteEnFormularioCai();

private:
    // An electronic installation (CAE point of sale 3) allowing `contingencias`, with
    // CAEA points of sale 6 and 7 (this station's: 6) and CAI point of sale 5, the
    // code of today's fortnight asked for three days before it.
    void Instalar(const QString &contingencias);
    // Moves both clocks, the one the code under test reads and the simulator's. Code that changes
    // `m_ahora` directly moves the first alone.
    void Hora(const QDateTime &ahora);
    AutorizacionElectronica &Autorizacion();
    // Stored and sent at Confirma with ARCA down: pending, never sent.
    ResultadoElectronico ConfirmarSinServicio(bool inscripto, qint64 neto);

    // Started once in `initTestCase` and shared by all the tests, unlike the members below, which
    // `cleanup` discards.
    ArcaSimulado m_arca;
    std::unique_ptr<TestDatabase> m_base;
    std::unique_ptr<TmFacturacion> m_datos;
    // Empty until `Instalar` fills it. `Autorizacion` and the contingency objects dereference it,
    // so a test that uses them calls `Instalar` first.
    std::optional<AjustesElectronicos> m_ajustes;
    std::unique_ptr<AutorizacionElectronica> m_autorizacion;
    // The clock lambdas capture `this` and read this field at each call, so an object built at the
    // start of a test follows later changes of the hour.
    QDateTime m_ahora;
};

void TestContingencia::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
}

// The simulator outlives each test's database, so its tickets are dealt with here, before a test
// starts, while its armed fault and its clock are put back in `cleanup`.
void TestContingencia::init()
{
    m_base = std::make_unique<TestDatabase>();
    QVERIFY(m_base->isValid());
    m_base->writeInicial();
    m_datos = m_base->connect();
    QVERIFY(m_arca.vencerTickets());
}

// Runs after a failed test as well, so a fault left armed half way does not reach the next one.
// The order matters: `m_autorizacion` was built on `*m_datos` and `*m_ajustes` and goes before
// both, and the connection goes before the database it came from.
void TestContingencia::cleanup()
{
    m_arca.desarmar();
    m_arca.fijarReloj({});
    m_autorizacion.reset();
    m_ajustes.reset();
    m_datos.reset();
    m_base.reset();
}

void TestContingencia::Hora(const QDateTime &ahora)
{
    m_ahora = ahora;
    QVERIFY(m_arca.fijarReloj(ahora));
}

void TestContingencia::Instalar(const QString &contingencias)
{
    // Point of sale 3 is the one `ConfirmarSinServicio` issues on. `contingencias` goes into the
    // row as text, to be parsed when the settings are read back.
    m_base->exec(
        QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS, "
                       "CONTINGENCIAS) values (1, %1, 1, '3', 2000, '%2')")
            .arg(ArcaSimulado::cuit())
            .arg(contingencias));
    // Vouchers go out under the code on 6 alone; 7 stays idle, which gives
    // `jornadaConCaidaAlMediodia` its point of sale without movement.
    for (const int p : {6, 7})
        m_base->exec(QStringLiteral("insert into ELECTRONICA_CAEA_PUNTOS (PTOVTA) values (%1)").arg(p));
    // The installation's settings are in the database and the station's in this file. Both must be
    // written before `Leer`, which combines them from `*m_datos` and the same folder.
    IniFile ini(QDir(m_base->folder()).filePath(AjustesElectronicos::Archivo));
    const QString s = QStringLiteral("Electronica");
    ini.writeString(s, QStringLiteral("Certificado"), m_arca.certificadoContribuyente());
    ini.writeString(s, QStringLiteral("Clave"), m_arca.claveContribuyente());
    ini.writeString(s, QStringLiteral("AutoridadesAdicionales"), m_arca.certificadoCa());
    ini.writeString(s, QStringLiteral("PuntoVentaCaea"), QStringLiteral("6"));
    ini.writeString(s, QStringLiteral("PuntoVentaCai"), QStringLiteral("5"));
    // Takes the scheme and the authority (host and port) of the simulator's URL and drops the path
    // of that one service.
    const QUrl url(m_arca.urlWsfe());
    ini.writeString(s, QStringLiteral("ServiciosSimulados"),
                    url.scheme() + QStringLiteral("://") + url.authority());
    QVERIFY(ini.save());
    // `Leer` can return settings and still carry a notice. Other notices are let through, but one
    // that names the contingencies or a point of sale means the values written above were not
    // accepted, and the tests would then run on a different installation.
    const LecturaAjustes l = AjustesElectronicos::Leer(*m_datos, m_base->folder());
    QVERIFY2(l.ajustes, qPrintable(l.aviso));
    QVERIFY2(l.ajustes->problema.isEmpty(), qPrintable(l.ajustes->problema));
    QVERIFY2(!l.aviso.contains(QLatin1String("CONTINGENCIAS")), qPrintable(l.aviso));
    QVERIFY2(!l.aviso.contains(QLatin1String("PuntoVenta")), qPrintable(l.aviso));
    m_ajustes = l.ajustes;

    const QDate hoy = QDate::currentDate();
    const auto [periodo, orden] = ContingenciaCaea::Quincena(hoy);
    // The clock goes back before the upkeep runs, because a code is asked for ahead of its
    // fortnight. If today's fortnight starts on the 16th, this is the 13th at 9:00.
    Hora(QDateTime(ContingenciaCaea::InicioQuincena(periodo, orden).addDays(-3), QTime(9, 0)));
    // The upkeep asks for the code of the coming fortnight in the days before it.
    QVERIFY(MantenimientoCaea(*m_datos, *m_ajustes, [this] { return m_ahora; }).Ejecutar().realizado);
    // Back to today at 10:00, where the code obtained on the earlier date must be the one in
    // force. The tests start from this hour.
    Hora(QDateTime(hoy, QTime(10, 0)));
    QVERIFY(ContingenciaCaea(*m_datos, *m_ajustes, [this] { return m_ahora; }).Vigente());
}

// Built at first use, since the settings it needs exist only after `Instalar`, and then kept for
// the rest of the test.
AutorizacionElectronica &TestContingencia::Autorizacion()
{
    if (!m_autorizacion)
        m_autorizacion = std::make_unique<AutorizacionElectronica>(*m_datos, *m_ajustes);
    return *m_autorizacion;
}

// Stores the voucher and then asks for its authorization by id, as two steps, so the voucher is
// already in the database when ARCA fails to answer. The outcome depends on what the simulator is
// armed with: the morning voucher of `jornadaConCaidaAlMediodia` comes through here with the
// service up and returns authorized.
ResultadoElectronico TestContingencia::ConfirmarSinServicio(bool inscripto, qint64 neto)
{
    // The tax is 21% of the net in integer arithmetic, multiplied before dividing: 700 gives 14700
    // / 100 = 147. The nets used here are multiples of 100, so nothing is lost in the division.
    const ComprobanteDePruebaElectronico c =
        ComprobanteElectronicoDePrueba(3, 1, inscripto, neto, neto * 21 / 100);
    const ResultadoGrabacion g = Autorizacion().grabar(c.datos, c.electronico);
    // `QVERIFY` expands to a plain `return` and cannot be used in a function that returns a value,
    // so a failure to store aborts the whole run.
    if (!g.grabado)
        qFatal("no se grabo: %s", qPrintable(g.mensaje));
    return Autorizacion().autorizar(g.idComprobante);
}

void TestContingencia::contingenciasDeLaBase_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<bool>("espera");
    QTest::addColumn<bool>("caea");
    QTest::addColumn<bool>("cai");
    QTest::newRow("las tres") << "ESPERA,CAEA,CAI" << true << true << true << true;
    // Case, surrounding spaces and the order of the words make no difference.
    QTest::newRow("minusculas y espacios") << " cai , espera" << true << true << false << true;
    QTest::newRow("solo CAEA") << "CAEA" << true << false << true << false;
    QTest::newRow("ninguna") << "" << true << false << false << false;
    // One unknown word rejects the whole text, even next to a valid one, and `CAE` is not taken as
    // a short form of `CAEA`. The three flags of this row are not read.
    QTest::newRow("palabra desconocida") << "ESPERA,CAE" << false << false << false << false;
}

void TestContingencia::contingenciasDeLaBase()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    const std::optional<ContingenciasPermitidas> c = AjustesElectronicos::Contingencias(texto);
    // Checked before the flags, which have a meaning only when the text was accepted.
    QCOMPARE(c.has_value(), valido);
    if (c) {
        QFETCH(bool, espera);
        QFETCH(bool, caea);
        QFETCH(bool, cai);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(*c, (ContingenciasPermitidas{espera, caea, cai}));
    }
}

void TestContingencia::opcionesOfrecidas_data()
{
    QTest::addColumn<ContingenciasPermitidas>("permitidas");
    QTest::addColumn<bool>("nuncaEnviado");
    // This column and the next hold the reason why a way cannot be used now; an empty reason means
    // that it can.
    QTest::addColumn<QString>("sinCaea");
    QTest::addColumn<QString>("sinCai");
    QTest::addColumn<QList<Eleccion>>("ofrecidas");
    const ContingenciasPermitidas todas{true, true, true};
    const QString sinCodigo = QStringLiteral("no hay CAEA para la quincena en curso");
    QTest::newRow("todas posibles") << todas << true << QString() << QString()
                                    << QList<Eleccion>{Eleccion::Caea, Eleccion::Cai, Eleccion::Esperar};
    QTest::newRow("sin esperar") << ContingenciasPermitidas{false, true, true} << true << QString()
                                 << QString() << QList<Eleccion>{Eleccion::Caea, Eleccion::Cai};
    // A way that is allowed but has a reason against it drops out, and the others keep their
    // relative order: Caea, Cai, Esperar becomes Cai, Esperar.
    QTest::newRow("CAEA sin codigo") << todas << true << sinCodigo << QString()
                                     << QList<Eleccion>{Eleccion::Cai, Eleccion::Esperar};
    // The request reached ARCA and its answer was lost: only ARCA can tell.
    QTest::newRow("respuesta perdida")
        << todas << false << QString() << QString() << QList<Eleccion>{Eleccion::Esperar};
    // Nothing else can be done: the voucher is stored and waits all the same.
    QTest::newRow("nada posible sin esperar") << ContingenciasPermitidas{false, true, false} << true
                                              << sinCodigo << QString() << QList<Eleccion>{Eleccion::Esperar};
    // Here no reason is given against the CAI, so it is the missing permission alone that removes
    // it.
    QTest::newRow("CAI no permitido") << ContingenciasPermitidas{true, true, false} << true << QString()
                                      << QString() << QList<Eleccion>{Eleccion::Caea, Eleccion::Esperar};
}

void TestContingencia::opcionesOfrecidas()
{
    QFETCH(ContingenciasPermitidas, permitidas);
    QFETCH(bool, nuncaEnviado);
    QFETCH(QString, sinCaea);
    QFETCH(QString, sinCai);
    QFETCH(QList<Eleccion>, ofrecidas);
    const SituacionContingencia s{permitidas, nuncaEnviado, sinCaea, sinCai};
    // `Ofrecer` works from the situation alone, with no database or service, so each row states
    // its whole input.
    QCOMPARE(Elecciones(OpcionesContingencia::Ofrecer(s)), ofrecidas);
    const QString explicacion =
        OpcionesContingencia::Explicacion(s, QStringLiteral("Autorizacion: sin conexion."));
    QVERIFY(explicacion.contains(QLatin1String("Autorizacion: sin conexion.")));
    // An allowed way that is not offered says why.
    if (permitidas.caea && !sinCaea.isEmpty() && nuncaEnviado)
        QVERIFY2(explicacion.contains(sinCaea), qPrintable(explicacion));
    if (!nuncaEnviado)
        QVERIFY2(explicacion.contains(QLatin1String("no se sabe si lo autorizo")), qPrintable(explicacion));
}

void TestContingencia::dialogoPorTeclado()
{
    TfContingencia dialogo;
    // Fills the dialog, plays the keys and returns the choice. The same dialog serves each call,
    // so `Ofrecer` has to replace the list and the choice left by the call before.
    const auto elegir = [&](const ContingenciasPermitidas &permitidas, const QList<int> &teclas) {
        const SituacionContingencia s{permitidas, true, QString(), QString()};
        dialogo.Ofrecer(OpcionesContingencia::Explicacion(s, QString()), OpcionesContingencia::Ofrecer(s));
        // `exec` blocks until the dialog closes, so the keys are queued first and are sent from
        // inside its event loop, once the dialog is visible. Queued after `exec`, they would come
        // too late and the test would hang.
        QTimer::singleShot(0, &dialogo, [&dialogo, teclas] {
            QVERIFY(QTest::qWaitFor([&dialogo] { return dialogo.isVisible(); }, 10000));
            for (const int tecla : teclas)
                QTest::keyClick(dialogo.lOpciones, static_cast<Qt::Key>(tecla));
            // Escape without waiting among the choices leaves the dialog open.
            if (dialogo.isVisible())
                QTest::keyClick(dialogo.lOpciones, Qt::Key_Return);
        });
        dialogo.exec();
        return dialogo.Elegida();
    };
    // Only the allowed ways are listed, in their order.
    const SituacionContingencia caeaYEspera{{true, true, false}, true, QString(), QString()};
    // Filled without being shown, to look at the list itself before any key is sent.
    dialogo.Ofrecer(QString(), OpcionesContingencia::Ofrecer(caeaYEspera));
    QCOMPARE(dialogo.lOpciones->count(), 2);
    QVERIFY(dialogo.lOpciones->item(0)->text().contains(QLatin1String("CAEA")));
    QVERIFY(dialogo.lOpciones->item(1)->text().startsWith(QLatin1String("Esperar")));

    QCOMPARE(elegir({true, true, true}, {Qt::Key_Return}), Eleccion::Caea);
    // The first entry is current when the dialog opens, so one Down reaches the second: Caea, then
    // Cai.
    QCOMPARE(elegir({true, true, true}, {Qt::Key_Down, Qt::Key_Return}), Eleccion::Cai);
    // Waiting is among the choices here, so Escape closes the dialog at once and the spare Return
    // is not sent.
    QCOMPARE(elegir({true, true, true}, {Qt::Key_Escape}), Eleccion::Esperar);
    // Waiting not allowed: Escape does not leave, the operator chooses (the first, CAI).
    QCOMPARE(elegir({false, false, true}, {Qt::Key_Escape}), Eleccion::Cai);
}

// One day told in order, where each stage depends on the state the one before left in the database
// and in the simulator: a normal morning, three vouchers under the code at noon, a failed round, a
// blocked round, the report at two, and the close of the fortnight. The stages cannot be reordered
// or run alone.
void TestContingencia::jornadaConCaidaAlMediodia()
{
    Instalar(QStringLiteral("ESPERA,CAEA"));
    // Both objects live through the whole day and see the hour change through the lambda, as they
    // would in a program left running.
    ContingenciaConfirma confirma(*m_datos, *m_ajustes, [this] { return m_ahora; });
    MantenimientoCaea mantenimiento(*m_datos, *m_ajustes, [this] { return m_ahora; });

    // Morning: ARCA answers, the voucher gets its CAE and nothing calls for a way out.
    const ResultadoElectronico manana = ConfirmarSinServicio(false, 10000);
    QCOMPARE(manana.estado, ResultadoElectronico::Estado::Autorizado);
    QVERIFY(!ContingenciaConfirma::Corresponde(manana));

    // Noon: ARCA goes down. Each Confirma leaves its voucher pending for want of service,
    // and the operator issues it under the code on this station's CAEA point of sale.
    Hora(QDateTime(QDate::currentDate(), QTime(12, 0)));
    // The fault stays armed until `desarmar`, so it covers the three vouchers and the upkeep round
    // after them.
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    QList<qint64> conCaea;
    for (const auto &[inscripto, neto] :
         {std::pair{false, 5000LL}, std::pair{true, 20000LL}, std::pair{false, 700LL}}) {
        const ResultadoElectronico r = ConfirmarSinServicio(inscripto, neto);
        QCOMPARE(r.estado, ResultadoElectronico::Estado::Pendiente);
        QVERIFY2(ContingenciaConfirma::Corresponde(r), qPrintable(r.mensaje));
        // Read before `ConCaea`, while the voucher is still pending. Since it was never sent, ARCA
        // cannot have authorized it, and that is what allows issuing it another way.
        const SituacionContingencia s = confirma.Situacion(r.idComprobante);
        QVERIFY(s.nuncaEnviado);
        QVERIFY2(s.sinCaea.isEmpty(), qPrintable(s.sinCaea));
        QCOMPARE(Elecciones(OpcionesContingencia::Ofrecer(s)),
                 (QList<Eleccion>{Eleccion::Caea, Eleccion::Esperar}));
        const ResultadoElectronico caea = confirma.ConCaea(r.idComprobante);
        QCOMPARE(caea.estado, ResultadoElectronico::Estado::Autorizado);
        QVERIFY(caea.caea);
        // The voucher keeps its id but leaves point of sale 3 for 6, the station's
        // `PuntoVentaCaea`.
        QCOMPARE(caea.ptoVta, 6);
        const std::optional<FilaFiscal> impresion = confirma.ParaImprimirCaea(r.idComprobante);
        QVERIFY(impresion && impresion->caea && impresion->cae == caea.cae);
        conCaea << r.idComprobante;
        // Spaces the vouchers at 12:00, 12:20 and 12:40 and leaves 13:00 for the round below. The
        // simulator is not told, as it is down.
        m_ahora = m_ahora.addSecs(20 * 60);
    }
    // The upkeep's rounds while ARCA is down report nothing and tell why.
    const ResultadoMantenimiento caido = mantenimiento.Ejecutar();
    // `realizado` says that the round ran, not that it reported anything. Compare the blocked
    // round below, where it is false.
    QVERIFY(caido.realizado);
    QCOMPARE(caido.informe.informados, 0);
    QCOMPARE(caido.informe.quedan, 3);
    QVERIFY(!caido.informe.avisos.isEmpty());

    // Another station doing the upkeep holds its row: this one's round does nothing.
    QSqlDatabase otra = m_base->side();
    // The row stays locked until this transaction ends, so it must be open before the select and
    // remain open while the other round is tried.
    QVERIFY(otra.transaction());
    QSqlQuery fila(otra);
    QVERIFY(fila.exec(QStringLiteral("select SERVICIO from ELECTRONICA_TICKETS where SERVICIO = "
                                     "'mantenimiento_caea' with lock")));
    QVERIFY(fila.next());
    QVERIFY(!MantenimientoCaea(*m_datos, *m_ajustes, [this] { return m_ahora; }).Ejecutar().realizado);
    // The cursor is closed before the rollback, and the rollback frees the row. Without it the
    // round at two o'clock would find the upkeep still taken.
    fila.finish();
    QVERIFY(otra.rollback());

    // Two o'clock: ARCA is back. The next round reports every voucher, the one after
    // finds nothing left; ARCA got each report once.
    Hora(QDateTime(QDate::currentDate(), QTime(14, 0)));
    QVERIFY(m_arca.desarmar());
    const ResultadoMantenimiento vuelta = mantenimiento.Ejecutar();
    QVERIFY2(vuelta.informe.avisos.isEmpty(), qPrintable(vuelta.informe.avisos.join(u'\n')));
    QCOMPARE(vuelta.informe.informados, 3);
    QCOMPARE(vuelta.informe.quedan, 0);
    // The vouchers are marked as reported by the round before, so a repeated round has nothing to
    // send.
    QCOMPARE(mantenimiento.Ejecutar().informe.informados, 0);
    QSqlQuery q(m_base->side());
    QVERIFY(q.exec(QStringLiteral(
        "select PTOVTA, CBTETIPO, NUMERO, CAEA, ESTADO, TOPE_INFORME from COMPROBANTES_CAEA")));
    int filas = 0;
    while (q.next()) {
        ++filas;
        QCOMPARE(q.value(4).toInt(), static_cast<int>(EstadoCaea::Informado));
        // `TOPE_INFORME` is the last day for the report, and the day of the report itself still
        // counts as in time.
        QVERIFY(m_ahora.date() <= q.value(5).toDate());
        // Looks the voucher up on the simulator's side by point of sale, type and number, so the
        // local row is compared with what ARCA received and not with itself.
        const QJsonObject alla =
            m_arca.comprobante(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong());
        QCOMPARE(alla[QStringLiteral("caea")].toString(), q.value(3).toString());
        // A voucher sent twice would show 2 here even if both sides agreed on everything else.
        QCOMPARE(alla[QStringLiteral("solicitudes")].toInt(), 1);
    }
    // Without this count the loop would pass on an empty table.
    QCOMPARE(filas, 3);

    // After the fortnight, point of sale 7 issued nothing under the code: reported
    // without movement. Its first answer is lost; the next round asks ARCA before
    // sending it again, finds it reported, and sends nothing more.
    const std::optional<CaeaVigente> codigo =
        ContingenciaCaea(*m_datos, *m_ajustes, [this] { return m_ahora; }).Vigente();
    QVERIFY(codigo);
    // The first morning after the code's last day: if `hasta` is the 15th, this is the 16th at
    // 9:00.
    Hora(QDateTime(codigo->hasta.addDays(1), QTime(9, 0)));
    QVERIFY(
        m_arca.armar(QStringLiteral("respuesta_perdida"), 0, QStringLiteral("FECAEASinMovimientoInformar")));
    const ResultadoMantenimiento perdida = mantenimiento.Ejecutar();
    // The simulator has recorded the report, but a round counts what it knows to be done, and this
    // one got no answer.
    QCOMPARE(perdida.informe.sinMovimiento, 0);
    QVERIFY(m_arca.desarmar());
    m_ahora = m_ahora.addSecs(600);
    // Counted in the round that learns of it, though the report itself was sent by the round
    // before.
    QCOMPARE(mantenimiento.Ejecutar().informe.sinMovimiento, 1);
    QCOMPARE(mantenimiento.Ejecutar().informe.sinMovimiento, 0);
    const QJsonArray sinMovimiento = m_arca.estado().value(QStringLiteral("sinMovimiento")).toArray();
    // A second sending would leave two entries. Point of sale 6 must not be among them either,
    // since its three vouchers are movement.
    QCOMPARE(sinMovimiento.size(), 1);
    QCOMPARE(sinMovimiento.first().toObject()[QStringLiteral("ptoVta")].toInt(), 7);
    QVERIFY(ContingenciaCaea(*m_datos, *m_ajustes, [this] { return m_ahora; }).pendientes().isEmpty());
}

// The rows are read against the two booklets `talonarioRechaza` registers for point of sale 5,
// letter A: 100 to 199 in force and 200 to 299 expired yesterday. So 150 is accepted, 250 falls in
// the expired one, and 99 and 300 are the first numbers outside at each end. An empty `motivo`
// means accepted; otherwise it is a piece of the expected message.
void TestContingencia::talonarioRechaza_data()
{
    QTest::addColumn<int>("ptoVta");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("en vigencia") << 5 << "A" << 150LL << QString();
    QTest::newRow("CAI vencido") << 5 << "A" << 250LL << "vencio el";
    QTest::newRow("antes del primero") << 5 << "A" << 99LL << "anterior al primero";
    QTest::newRow("despues del ultimo") << 5 << "A" << 300LL << "pasa el ultimo";
    QTest::newRow("otra letra") << 5 << "B" << 150LL
                                << "no hay talonarios CAI registrados para el punto de venta 5, letra B";
    QTest::newRow("otro punto de venta")
        << 4 << "A" << 150LL << "no hay talonarios CAI registrados para el punto de venta 4";
    // Point of sale 0 tells the test to register no booklets at all, which has a shorter message
    // than a point of sale or letter without any.
    QTest::newRow("ninguno registrado") << 0 << "A" << 1LL << "no hay talonarios CAI registrados";
}

void TestContingencia::talonarioRechaza()
{
    QFETCH(int, ptoVta);
    QFETCH(QString, letra);
    QFETCH(qint64, numero);
    QFETCH(QString, motivo);
    const QDate hoy = QDate::currentDate();
    if (ptoVta != 0) {
        m_base->exec(
            QStringLiteral("insert into TALONARIOS_CAI (PTOVTA, LETRA, DESDE, HASTA, CAI, VENCIMIENTO) "
                           "values (5, 'A', 100, 199, '51234567890123', '%1')")
                .arg(hoy.addDays(30).toString(Qt::ISODate)));
        m_base->exec(
            QStringLiteral("insert into TALONARIOS_CAI (PTOVTA, LETRA, DESDE, HASTA, CAI, VENCIMIENTO) "
                           "values (5, 'A', 200, 299, '51234567890999', '%1')")
                .arg(hoy.addDays(-1).toString(Qt::ISODate)));
    }
    RegistroCai registro(*m_datos);
    try {
        // `Validar` returns the booklet that covers the number or throws. The line after it fails
        // a row that expected a refusal and got none.
        const TalonarioCai t = registro.Validar(ptoVta, letra.front(), numero, hoy);
        QVERIFY2(motivo.isEmpty(), "refused");
        // The code of the first booklet, the one that covers 150, and not that of its neighbour.
        QCOMPARE(t.cai, QStringLiteral("51234567890123"));
    } catch (const ErrorFiscal &error) {
        QVERIFY2(!motivo.isEmpty(), qPrintable(error.mensaje()));
        // A refusal is an error in the data entered, which the caller can tell apart by its type
        // from other fiscal errors.
        QCOMPARE(error.tipo(), ErrorFiscal::Tipo::Datos);
        QVERIFY2(error.mensaje().contains(motivo), qPrintable(error.mensaje()));
        QVERIFY(error.mensaje().startsWith(QLatin1String("Comprobante en formulario con CAI: ")));
    }
}

// Follows the CAI way from the pending voucher to the printed page: three vouchers take numbers
// across two booklets, a fourth is refused because its booklet expired, and the form is laid out
// and printed with the CAI read back from the third.
void TestContingencia::comprobanteEnFormularioCai()
{
    Instalar(QStringLiteral("CAI"));
    const QDate hoy = QDate::currentDate();
    // The first booklet is used up but for its last form; the next one starts further on.
    m_base->exec(QStringLiteral("insert into TALONARIOS_CAI (PTOVTA, LETRA, DESDE, HASTA, CAI, VENCIMIENTO) "
                                "values (5, 'B', 1, 2, '41234567890123', '%1')")
                     .arg(hoy.addDays(60).toString(Qt::ISODate)));
    m_base->exec(QStringLiteral("insert into TALONARIOS_CAI (PTOVTA, LETRA, DESDE, HASTA, CAI, VENCIMIENTO) "
                                "values (5, 'B', 51, 100, '41234567890555', '%1')")
                     .arg(hoy.addDays(90).toString(Qt::ISODate)));
    ContingenciaConfirma confirma(*m_datos, *m_ajustes, [this] { return m_ahora; });
    // Stays armed to the end of the test; `cleanup` lifts it.
    QVERIFY(m_arca.armar(QStringLiteral("caido")));

    QList<qint64> numeros;
    for (int vez = 0; vez < 3; ++vez) {
        const ResultadoElectronico r = ConfirmarSinServicio(false, 1000 * (vez + 1));
        QVERIFY(ContingenciaConfirma::Corresponde(r));
        const SituacionContingencia s = confirma.Situacion(r.idComprobante);
        // CAEA is not allowed here, waiting neither: the CAI form is the one way.
        QCOMPARE(Elecciones(OpcionesContingencia::Ofrecer(s)), QList<Eleccion>{Eleccion::Cai});
        const EmisionCai e = confirma.ConCai(r.idComprobante);
        QVERIFY2(e.emitido, qPrintable(e.mensaje));
        numeros << e.comprobante.numero;
        // The voucher leaves the electronic table once it has a pre-printed form, so it is no
        // longer pending there and cannot be sent to ARCA as well.
        QCOMPARE(m_base
                     ->scalar(QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS where "
                                             "IDCUENTASMOVIMIENTOS = %1")
                                  .arg(r.idComprobante))
                     .toInt(),
                 0);
    }
    // Forms 1 and 2 use up the first booklet. The third voucher skips the gap from 3 to 50, which
    // belongs to no booklet, and takes 51, the first form of the next.
    QCOMPARE(numeros, (QList<qint64>{1, 2, 51}));

    // Its booklet expired since: refused before anything changes, the voucher stays pending.
    m_base->exec(QStringLiteral("update TALONARIOS_CAI set VENCIMIENTO = '%1' where DESDE = 51")
                     .arg(hoy.addDays(-1).toString(Qt::ISODate)));
    const ResultadoElectronico vencido = ConfirmarSinServicio(false, 900);
    // The situation already gives the reason, so the operator can be told before trying.
    QVERIFY(confirma.Situacion(vencido.idComprobante).sinCai.contains(QLatin1String("vencio el")));
    // Tried all the same, to show that `ConCai` checks for itself. The refusal comes back as a
    // message in the result and not as an exception.
    const EmisionCai rechazo = confirma.ConCai(vencido.idComprobante);
    QVERIFY(!rechazo.emitido);
    QVERIFY2(rechazo.mensaje.startsWith(QLatin1String("Comprobante en formulario con CAI: ")),
             qPrintable(rechazo.mensaje));
    // The electronic row is still there, unlike those of the three issued vouchers, and keeps its
    // pending state.
    QCOMPARE(m_base
                 ->scalar(QStringLiteral("select ESTADO from COMPROBANTES_ELECTRONICOS where "
                                         "IDCUENTASMOVIMIENTOS = %1")
                              .arg(vencido.idComprobante))
                 .toInt(),
             1);
    // Still the three from the loop: the refused voucher left no CAI row behind.
    QCOMPARE(m_base->scalar(QStringLiteral("select count(*) from COMPROBANTES_CAI")).toInt(), 3);

    // Printed on the pre-printed form with its CAI and expiry below the totals; the
    // same voucher without a CAI prints exactly as the pre-printed regime does.
    const std::optional<ComprobanteCai> cai = RegistroCai(*m_datos).Leer(
        m_base->scalar(QStringLiteral("select IDCUENTASMOVIMIENTOS from COMPROBANTES_CAI where NUMERO = 51"))
            .toLongLong());
    QVERIFY(cai);
    DatosImpresion d = ComprobanteElectronicoDePrueba(5, 1, false, 3000, 630).datos.Impresion();
    // Laid out before the CAI is set, as the reference for the comparison below.
    const std::vector<TextoImpreso> sinCai = DisposicionComprobante(d);
    d.cai = cai->cai;
    d.caiVencimiento = cai->vencimiento.toString(QStringLiteral("dd/MM/yyyy"));
    std::vector<TextoImpreso> conCai = DisposicionComprobante(d);
    // The CAI adds one text, at the end of the list. With that one removed, the rest must equal
    // the reference, so adding the CAI moves nothing on the form.
    QCOMPARE(conCai.size(), sinCai.size() + 1);
    QCOMPARE(conCai.back().texto,
             QStringLiteral("C.A.I. N°: 41234567890555   Fecha de Vto.: ") + d.caiVencimiento);
    QVERIFY(conCai.back().linea < 66);
    conCai.pop_back();
    QVERIFY(conCai == sinCai);

    const QString pdf = QDir(QDir::tempPath()).absoluteFilePath(QStringLiteral("formulario-cai.pdf"));
    // A file left by an earlier run could otherwise be read in place of this one.
    QFile::remove(pdf);
    // Sends the print job to a PDF through the same call the program uses. The lambda holds its
    // own copy of the path, since the factory keeps it.
    PlatformPrinter::setFactory([pdf] { return std::make_unique<QtPrinter>(pdf); });
    ImprimirComprobante(d);
    // The factory is set on the class and not on an object, so it must be cleared here or later
    // printing in this process would go to this file too.
    PlatformPrinter::setFactory({});
    QProcess texto;
    // Needs the `pdftotext` program on the path; if it cannot be started, the wait below returns
    // false and the test fails there. The final `-` sends the text to standard output.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(texto.waitForFinished(30000));
    const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
    QVERIFY2(leido.contains(QStringLiteral("C.A.I. N°: 41234567890555")), qPrintable(leido));
    QVERIFY(leido.contains(d.caiVencimiento));
    QFile::remove(pdf);
}

FACTURACION_TEST_MAIN(TestContingencia)
#include "tst_contingencia.moc"
