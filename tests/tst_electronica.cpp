// The electronic regime's authorization on a fresh database against the local
// stand-in of ARCA: the settings, the shared login ticket, and each fault of the
// service with what must hold afterwards (one authorization per number at ARCA, the
// database's fiscal states and vouchers consistent with it, the operator's message);
// then a station killed at each point of a request and started again, and two
// stations authorizing on one series at once.
#include "AjustesElectronicos.h"
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "CodigoQrFiscal.h"
#include "DatabaseTestMain.h"
#include "ElectronicaDePrueba.h"
#include "ErrorFiscal.h"
#include "ImpresionGuardada.h"
#include "IniFile.h"
#include "NumeroElectronico.h"
#include "TestDatabase.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QUrl>

namespace {

using Estado = ResultadoElectronico::Estado;

// The station program is looked for beside the test's own executable, so both have to be built
// into one directory. It needs a running QCoreApplication for applicationDirPath.
QString ProgramaEstacion()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("electronica_prueba"));
}

} // namespace

class TestElectronica : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sinAjustesEsPreimpreso();
    void ajustesQueNoSirven_data();
    void ajustesQueNoSirven();
    void comprobanteQueNoPuedeIr();
    void ticketUnoParaTodas();
    void fallasDelServicio_data();
    void fallasDelServicio();
    void pendienteSeReintentaAlConfirmarLaSerie();
    void autorizadoDespuesSeImprimeComoSeGrabo();
    void estacionMuertaEnUnPedido_data();
    void estacionMuertaEnUnPedido();
    void dosEstacionesEnUnaSerie();
    void sentenciasPorComprobante();

private:
    // The installation's electronic settings: the database's row and this station's file.
    void Activar(const QString &puntos, Ambiente ambiente = Ambiente::Homologacion);
    void EscribirArchivo(const QString &clave, Ambiente ambiente = Ambiente::Homologacion);
    // Made at the first call of a test and kept until cleanup, so the settings are read once. Rows
    // or files that change them have to be written before that call.
    AutorizacionElectronica &Autorizacion();
    // Stores a voucher without authorizing it and returns its id. The net amount is in cents:
    // 10000 is 100,00. With inscripto the voucher is a Factura A, without it a Factura B.
    qint64 Grabar(int ptoVta, int tipo = 1, bool inscripto = false, qint64 neto = 10000);
    // The database's view of a voucher against the stand-in's: an authorized one
    // holds the CAE ARCA holds under its number, and was asked for once.
    void RevisarAutorizado(qint64 id, int solicitudes = 1);
    int EstadoDe(qint64 id) const;
    // Every number of the series at ARCA is one voucher authorized in the database,
    // or another's (seeded by a fault) that the database holds as blocked.
    void RevisarSerie(int ptoVta, int cbteTipo);
    // The process stays owned by m_estaciones; the pointer is good until cleanup kills and drops
    // it.
    QProcess *Estacion(const QStringList &argumentos);

    ArcaSimulado m_arca;
    // The members from here down are declared in the order they depend on each other: the
    // connection belongs to the database, and the authorization is built on the connection.
    // Default destruction, in reverse, therefore ends the users first, as cleanup does by hand.
    std::unique_ptr<TestDatabase> m_base;
    std::unique_ptr<TmFacturacion> m_datos;
    std::unique_ptr<AutorizacionElectronica> m_autorizacion;
    std::vector<std::unique_ptr<QProcess>> m_estaciones;
};

void TestElectronica::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
}

void TestElectronica::init()
{
    m_base = std::make_unique<TestDatabase>();
    QVERIFY(m_base->isValid());
    m_base->writeInicial();
    m_datos = m_base->connect();
    // Each test is a new installation: the stand-in's ticket of the last one is gone.
    QVERIFY(m_arca.vencerTickets());
}

// Runs after a failed test too, so it has to clear whatever state the test left. The stations die
// first because they work on the database being dropped, and the armed fault is removed so that it
// does not reach the next test. Then the objects go, each before the one it is built on.
void TestElectronica::cleanup()
{
    for (auto &p : m_estaciones) {
        p->kill();
        p->waitForFinished(5000);
    }
    m_estaciones.clear();
    m_arca.desarmar();
    m_autorizacion.reset();
    m_datos.reset();
    m_base.reset();
}

// Writes the station's file into the database's folder, the same one the tests hand to
// AjustesElectronicos::Leer. A second call writes the settings again, which ajustesQueNoSirven
// uses to put another key in place. A QVERIFY that fails in a helper marks the test as failed but
// returns from the helper alone; the caller goes on.
void TestElectronica::EscribirArchivo(const QString &clave, Ambiente ambiente)
{
    IniFile ini(QDir(m_base->folder()).filePath(AjustesElectronicos::Archivo));
    const QString s = QStringLiteral("Electronica");
    ini.writeString(s, QStringLiteral("Certificado"), m_arca.certificadoContribuyente());
    ini.writeString(s, QStringLiteral("Clave"), clave);
    ini.writeString(s, QStringLiteral("AutoridadesAdicionales"), m_arca.certificadoCa());
    QUrl url(m_arca.urlWsfe());
    ini.writeString(s, QStringLiteral("ServiciosSimulados"),
                    url.scheme() + QStringLiteral("://") + url.authority());
    QVERIFY(ini.save());
    Q_UNUSED(ambiente);
}

// Inserts the row with ID 1, so it can be called once per database. The environment is stored as 1
// for homologation and 2 for production. The maximum time of 2000 ms is what makes an answer
// delayed by 6000 ms count as lost in fallasDelServicio.
void TestElectronica::Activar(const QString &puntos, Ambiente ambiente)
{
    m_base->exec(
        QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS) "
                       "values (1, %1, %2, '%3', 2000)")
            .arg(ArcaSimulado::cuit())
            .arg(ambiente == Ambiente::Produccion ? 2 : 1)
            .arg(puntos));
    EscribirArchivo(m_arca.claveContribuyente(), ambiente);
}

AutorizacionElectronica &TestElectronica::Autorizacion()
{
    // A function that returns a reference cannot use QVERIFY, which returns nothing, so settings
    // that do not serve end the whole test program through qFatal. Tests that want faulty settings
    // build their own AutorizacionElectronica.
    if (!m_autorizacion) {
        const LecturaAjustes l = AjustesElectronicos::Leer(*m_datos, m_base->folder());
        if (!l.ajustes)
            qFatal("sin ajustes electronicos: %s", qPrintable(l.aviso));
        if (!l.ajustes->problema.isEmpty())
            qFatal("%s", qPrintable(l.ajustes->problema));
        m_autorizacion = std::make_unique<AutorizacionElectronica>(*m_datos, *l.ajustes);
    }
    return *m_autorizacion;
}

qint64 TestElectronica::Grabar(int ptoVta, int tipo, bool inscripto, qint64 neto)
{
    // IVA is 21% of the net in whole cents: 10000 gives 2100, and the 24000 of the card sale gives
    // 5040. The division drops any fraction, so a net that is not a multiple of 100 may lose part
    // of a cent.
    const ComprobanteDePruebaElectronico c =
        ComprobanteElectronicoDePrueba(ptoVta, tipo, inscripto, neto, neto * 21 / 100);
    const ResultadoGrabacion r = Autorizacion().grabar(c.datos, c.electronico);
    // A voucher that cannot be stored leaves no id to return, so the program ends here. Tests that
    // expect a refusal call grabar themselves.
    if (!r.grabado)
        qFatal("no se grabo: %s", qPrintable(r.mensaje));
    return r.idComprobante;
}

// Reads the state from the table and not from the class under test, so what is compared is what
// was really committed.
int TestElectronica::EstadoDe(qint64 id) const
{
    return m_base
        ->scalar(
            QStringLiteral("select ESTADO from COMPROBANTES_ELECTRONICOS where IDCUENTASMOVIMIENTOS = %1")
                .arg(id))
        .toInt();
}

// Compares three records of one voucher: its fiscal row, its movement in CUENTASMOVIMIENTOS and
// what ARCA holds. A count of 0 in solicitudes leaves the number of requests unchecked.
void TestElectronica::RevisarAutorizado(qint64 id, int solicitudes)
{
    QSqlQuery q(m_base->side());
    QVERIFY(q.exec(QStringLiteral("select e.PTOVTA, e.CBTETIPO, e.NUMERO, e.ESTADO, e.CAE, m.NUMERO "
                                  "from COMPROBANTES_ELECTRONICOS e join CUENTASMOVIMIENTOS m "
                                  "on m.IDCUENTASMOVIMIENTOS = e.IDCUENTASMOVIMIENTOS "
                                  "where e.IDCUENTASMOVIMIENTOS = %1")
                       .arg(id)));
    // The join gives no row if either of the two is missing, so this covers both the movement and
    // its fiscal state.
    QVERIFY2(q.next(), "the voucher row and its fiscal state");
    const int pto = q.value(0).toInt();
    const int tipo = q.value(1).toInt();
    const qint64 numero = q.value(2).toLongLong();
    QCOMPARE(q.value(3).toInt(), static_cast<int>(EstadoFiscal::Autorizado));
    // The movement must carry the number that was authorized, in the form the program stores it,
    // and not one proposed earlier.
    QCOMPARE(q.value(5).toString(), NumeroElectronico::Almacenado(pto, numero));
    const QJsonObject alla = m_arca.comprobante(pto, tipo, numero);
    QVERIFY2(!alla.isEmpty(), "ARCA holds it");
    // A seeded voucher is another's, put there by a fault. Finding one under this number would
    // mean that the program took it for its own.
    QVERIFY(!alla[QStringLiteral("sembrado")].toBool());
    QCOMPARE(q.value(4).toString(), alla[QStringLiteral("cae")].toString());
    if (solicitudes > 0)
        QCOMPARE(alla[QStringLiteral("solicitudes")].toInt(), solicitudes);
}

// Goes through the series in both directions: each voucher at ARCA must be authorized here under
// the same CAE, and each one authorized here must exist at ARCA. One direction alone would miss a
// voucher that exists on the other side alone.
void TestElectronica::RevisarSerie(int ptoVta, int cbteTipo)
{
    for (const QJsonValue &v : m_arca.estado().value(QStringLiteral("comprobantes")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c[QStringLiteral("ptoVta")].toInt() != ptoVta ||
            c[QStringLiteral("cbteTipo")].toInt() != cbteTipo)
            continue;
        const qint64 numero = c[QStringLiteral("numero")].toInteger();
        // The common end of the queries. The callers add ESTADO = 3, authorized, because a
        // rejected voucher keeps its fiscal row, and its number goes to the next voucher.
        const QString filtro =
            QStringLiteral("from COMPROBANTES_ELECTRONICOS where PTOVTA = %1 and CBTETIPO = %2 "
                           "and NUMERO = %3")
                .arg(ptoVta)
                .arg(cbteTipo)
                .arg(numero);
        const int autorizados =
            m_base->scalar(QStringLiteral("select count(*) ") + filtro + QStringLiteral(" and ESTADO = 3"))
                .toInt();
        // A number held by another's voucher must not count as authorized here. There is no CAE of
        // ours to compare, so the loop goes on.
        if (c[QStringLiteral("sembrado")].toBool()) {
            QCOMPARE(autorizados, 0);
            continue;
        }
        // Zero would be an authorization the database lost, and two would be one number given to
        // two vouchers.
        QVERIFY2(autorizados == 1,
                 qPrintable(QStringLiteral("number %1: %2 authorized here").arg(numero).arg(autorizados)));
        QCOMPARE(m_base->scalar(QStringLiteral("select CAE ") + filtro + QStringLiteral(" and ESTADO = 3"))
                     .toString(),
                 c[QStringLiteral("cae")].toString());
    }
    // Nothing here is authorized that ARCA does not hold.
    QSqlQuery q(m_base->side());
    // For a number ARCA does not hold, the CAE on that side comes out empty and differs from the
    // one stored.
    QVERIFY(q.exec(QStringLiteral("select NUMERO, CAE from COMPROBANTES_ELECTRONICOS where PTOVTA = %1 and "
                                  "CBTETIPO = %2 and ESTADO = 3")
                       .arg(ptoVta)
                       .arg(cbteTipo)));
    while (q.next())
        QCOMPARE(
            m_arca.comprobante(ptoVta, cbteTipo, q.value(0).toLongLong())[QStringLiteral("cae")].toString(),
            q.value(1).toString());
}

void TestElectronica::sinAjustesEsPreimpreso()
{
    // A station file alone does not switch the regime on: the database's row does.
    EscribirArchivo(m_arca.claveContribuyente());
    // No settings and no notice is the normal pre-printed regime: there is nothing to tell the
    // operator.
    const LecturaAjustes l = AjustesElectronicos::Leer(*m_datos, m_base->folder());
    QVERIFY(!l.ajustes);
    QVERIFY(l.aviso.isEmpty());
    // A database made before the tables: still pre-printed, and the administrator is told.
    m_base->exec(QStringLiteral("drop table COMPROBANTES_ELECTRONICOS"));
    // Also no settings, but this time with a notice that names the script to run. Dropping the
    // table does not touch the other tests, since each has its own database.
    const LecturaAjustes vieja = AjustesElectronicos::Leer(*m_datos, m_base->folder());
    QVERIFY(!vieja.ajustes);
    QVERIFY2(vieja.aviso.contains(QLatin1String("scripts/migrar-electronica.sh")), qPrintable(vieja.aviso));
}

// caso is the word the test branches on, and esperado a fragment of the problem that must be told.
// None of these cases switches the regime back to pre-printed.
void TestElectronica::ajustesQueNoSirven_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("clave legible por otros") << "clave644"
                                             << "puede ser leido o modificado por otros";
    QTest::newRow("sin archivo de la estacion") << "sinarchivo"
                                                << "falta Electronica.ini";
    QTest::newRow("servicio simulado en produccion") << "produccion"
                                                     << "solo valen en homologacion";
    QTest::newRow("punto de venta no numerico") << "puntos"
                                                << "no son una lista";
}

void TestElectronica::ajustesQueNoSirven()
{
    QFETCH(QString, caso);
    QFETCH(QString, esperado);
    const QString clave = QDir(m_base->folder()).filePath(QStringLiteral("clave-copia.key"));
    QVERIFY(QFile::copy(m_arca.claveContribuyente(), clave));
    // Starts from a key that its owner alone can read, so that in the other cases the permissions
    // are not the problem found.
    QFile::setPermissions(clave, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Activar(caso == QLatin1String("puntos") ? QStringLiteral("3,x") : QStringLiteral("3"),
            caso == QLatin1String("produccion") ? Ambiente::Produccion : Ambiente::Homologacion);
    EscribirArchivo(clave);
    // Done last: the key becomes readable by group and others, mode 0644, which must be enough to
    // reject the settings.
    if (caso == QLatin1String("clave644"))
        QFile::setPermissions(clave, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (caso == QLatin1String("sinarchivo"))
        QVERIFY(QFile::remove(QDir(m_base->folder()).filePath(AjustesElectronicos::Archivo)));
    // Read directly, and the authorization below is built by hand, because Autorizacion() would
    // end the program on settings with a problem.
    const LecturaAjustes l = AjustesElectronicos::Leer(*m_datos, m_base->folder());
    QVERIFY2(l.ajustes, "the regime is electronic all the same");
    QVERIFY2(l.ajustes->problema.contains(esperado), qPrintable(l.ajustes->problema));
    // The key's path is never told.
    QVERIFY(!l.ajustes->problema.contains(clave));
    // A voucher stored meanwhile waits, and says why.
    AutorizacionElectronica autorizacion(*m_datos, *l.ajustes);
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(3);
    // One bad element spoils the whole list: with "3,x" even point of sale 3 is refused, though it
    // is written there.
    if (caso == QLatin1String("puntos")) {
        // Without a point of sale of its own, nothing can be stored for it.
        QVERIFY_THROWS_EXCEPTION(ErrorFiscal, autorizacion.grabar(c.datos, c.electronico));
        return;
    }
    const ResultadoGrabacion g = autorizacion.grabar(c.datos, c.electronico);
    QVERIFY(g.grabado);
    // The voucher can be stored although the settings do not serve. Authorizing returns Pendiente
    // with the reason and leaves the row in Listo, the state of a voucher that has not been sent.
    const ResultadoElectronico r = autorizacion.autorizar(g.idComprobante);
    QCOMPARE(r.estado, Estado::Pendiente);
    QVERIFY2(r.mensaje.contains(esperado), qPrintable(r.mensaje));
    QCOMPARE(EstadoDe(g.idComprobante), static_cast<int>(EstadoFiscal::Listo));
}

// Three vouchers that must be refused when they are stored, before they can take a number. The
// count of movements before and after shows that a refusal leaves no half-stored voucher behind.
void TestElectronica::comprobanteQueNoPuedeIr()
{
    Activar(QStringLiteral("3"));
    const int antes = m_base->scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt();
    ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(3, 1, true);
    // A wrong check digit. For 30-71234567 the weighted sum is 142, the remainder by 11 is 10, and
    // 11 - 10 gives 1, so the number ends in 1 and not in 2.
    c.electronico.documento = QStringLiteral("30-71234567-2");
    QVERIFY_THROWS_EXCEPTION(ErrorFiscal, Autorizacion().grabar(c.datos, c.electronico));
    c = ComprobanteElectronicoDePrueba(3);
    c.electronico.categoriaIVA = 2;
    // Written as try and catch because the text matters here: the operator has to be told to
    // update the category. If nothing is thrown, QFAIL ends the test.
    try {
        Autorizacion().grabar(c.datos, c.electronico);
        QFAIL("a No Inscripto customer");
    } catch (const ErrorFiscal &e) {
        QVERIFY2(e.mensaje().contains(QLatin1String("Actualice la categoria")), qPrintable(e.mensaje()));
    }
    // Point of sale 4 is not in the list, which has 3 alone.
    c = ComprobanteElectronicoDePrueba(4);
    QVERIFY_THROWS_EXCEPTION(ErrorFiscal, Autorizacion().grabar(c.datos, c.electronico));
    // Nothing of them was stored.
    QCOMPARE(m_base->scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS")).toInt(), antes);
}

void TestElectronica::ticketUnoParaTodas()
{
    Activar(QStringLiteral("5"));
    const int logins = m_arca.estado().value(QStringLiteral("logins")).toInt();
    const qint64 primero = Grabar(5);
    QCOMPARE(Autorizacion().autorizar(primero).estado, Estado::Autorizado);
    // Another station of the installation uses the ticket stored: ARCA would refuse a second login.
    const std::unique_ptr<TmFacturacion> otra = m_base->connect();
    // A second connection and a second object, as another station would have. It has no ticket in
    // memory and must find the one in the database. The connection is declared first so that it
    // outlives the object built on it.
    const LecturaAjustes l = AjustesElectronicos::Leer(*otra, m_base->folder());
    AutorizacionElectronica segunda(*otra, *l.ajustes);
    const ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(5, 1, true);
    const ResultadoGrabacion g = segunda.grabar(c.datos, c.electronico);
    const ResultadoElectronico r = segunda.autorizar(g.idComprobante);
    QVERIFY2(r.estado == Estado::Autorizado, qPrintable(r.mensaje));
    // One login for two stations, and one row in the ticket table.
    QCOMPARE(m_arca.estado().value(QStringLiteral("logins")).toInt(), logins + 1);
    QCOMPARE(m_base->scalar(QStringLiteral("select count(*) from ELECTRONICA_TICKETS")).toInt(), 1);
    // Shortly before it expires a station logs in again, once.
    m_base->exec(
        QStringLiteral("update ELECTRONICA_TICKETS set VENCIMIENTO = dateadd(minute, 5, current_timestamp)"));
    QVERIFY(m_arca.vencerTickets());
    QCOMPARE(Autorizacion().autorizar(Grabar(5)).estado, Estado::Autorizado);
    QCOMPARE(m_arca.estado().value(QStringLiteral("logins")).toInt(), logins + 2);
    // Both series are checked because the first voucher was a B and the second station's an A.
    RevisarSerie(5, TipoComprobanteFiscal::FacturaB);
    RevisarSerie(5, TipoComprobanteFiscal::FacturaA);
}

// Each row has its own point of sale, which begins a series that no other row has touched. ms is
// the delay for the faults that take one, and texto a fragment of the message the operator must
// see.
void TestElectronica::fallasDelServicio_data()
{
    QTest::addColumn<int>("ptoVta");
    QTest::addColumn<QString>("falla");
    QTest::addColumn<int>("ms");
    QTest::addColumn<Estado>("estado");
    QTest::addColumn<EstadoFiscal>("estadoFiscal");
    // In the operator's message: ARCA's code, or the reason.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("solicitudes");
    // Answers lost or unreadable: asked about at once, found, authorized once.
    QTest::newRow("respuesta perdida")
        << 11 << "respuesta_perdida" << 0 << Estado::Autorizado << EstadoFiscal::Autorizado << "CAE" << 1;
    // 6000 ms is longer than the 2000 ms that Activar allows, so the program stops waiting
    // although ARCA does authorize the voucher.
    QTest::newRow("respuesta tardia")
        << 12 << "respuesta_tardia" << 6000 << Estado::Autorizado << EstadoFiscal::Autorizado << "CAE" << 1;
    QTest::newRow("XML cortado") << 13 << "xml_malformado" << 0 << Estado::Autorizado
                                 << EstadoFiscal::Autorizado << "CAE" << 1;
    // Nothing done: asked about, found free, the identical request again.
    QTest::newRow("HTTP 500") << 14 << "http_500" << 0 << Estado::Autorizado << EstadoFiscal::Autorizado
                              << "CAE" << 0;
    QTest::newRow("10016 con el mismo")
        << 15 << "10016_mismo" << 0 << Estado::Autorizado << EstadoFiscal::Autorizado << "CAE" << 0;
    // The number is held by a voucher that is not ours. Neither taking its CAE nor trying again
    // would be right, so the voucher stays blocked for a person to look at.
    QTest::newRow("10016 con otro") << 16 << "10016_otro" << 0 << Estado::Bloqueado << EstadoFiscal::Bloqueado
                                    << "otro comprobante" << 0;
    // A rejection is final for that voucher, so the message must carry ARCA's code for the
    // operator to act on.
    QTest::newRow("rechazo 10242") << 17 << "rechazo_10242" << 0 << Estado::Rechazado
                                   << EstadoFiscal::Rechazado << "10242" << 0;
    QTest::newRow("rechazo 10246") << 18 << "rechazo_10246" << 0 << Estado::Rechazado
                                   << EstadoFiscal::Rechazado << "10246" << 0;
    QTest::newRow("rechazo 10197") << 19 << "rechazo_10197" << 0 << Estado::Rechazado
                                   << EstadoFiscal::Rechazado << "10197" << 0;
    // Before anything is sent: pending, ready, retried once the service is back.
    QTest::newRow("ya autenticado") << 20 << "ya_autenticado" << 0 << Estado::Pendiente << EstadoFiscal::Listo
                                    << "coe.alreadyAuthenticated" << 0;
    QTest::newRow("certificado vencido") << 21 << "certificado_vencido" << 0 << Estado::Pendiente
                                         << EstadoFiscal::Listo << "cms.cert.expired" << 0;
    // No connection at all. Nothing was sent, so the voucher stays in Listo and can go later under
    // the same number.
    QTest::newRow("servicio caido") << 22 << "caido" << 0 << Estado::Pendiente << EstadoFiscal::Listo
                                    << "no se pudo conectar" << 0;
}

// Stores a voucher, authorizes it under one fault, checks both sides according to the expected
// result, and then sends another voucher with the service working to see that the series was not
// left stuck.
void TestElectronica::fallasDelServicio()
{
    QFETCH(int, ptoVta);
    QFETCH(QString, falla);
    QFETCH(int, ms);
    QFETCH(Estado, estado);
    QFETCH(EstadoFiscal, estadoFiscal);
    QFETCH(QString, texto);
    QFETCH(int, solicitudes);
    Activar(QString::number(ptoVta));
    const int tipo = TipoComprobanteFiscal::FacturaB;
    // The last number at ARCA before the test; the numbers expected below are counted from it.
    const qint64 antes = m_arca.ultimoNumero(ptoVta, tipo);
    const qint64 id = Grabar(ptoVta);
    QCOMPARE(EstadoDe(id), static_cast<int>(EstadoFiscal::Listo));
    QVERIFY(m_arca.armar(falla, ms));
    QStringList pasos;
    // The callback collects the steps shown to the operator. Even a request that fails early has
    // to report at least one.
    const ResultadoElectronico r = Autorizacion().autorizar(id, [&](const QString &p) { pasos << p; });
    QVERIFY2(r.estado == estado, qPrintable(r.mensaje));
    QVERIFY2(r.mensaje.contains(texto), qPrintable(r.mensaje));
    QCOMPARE(EstadoDe(id), static_cast<int>(estadoFiscal));
    QVERIFY(!pasos.isEmpty());
    // From here on the service answers normally, which the retry and the next voucher need.
    m_arca.desarmar();

    // Whether the movement is still there separates the results: a rejection removes it, while a
    // blocked or pending voucher keeps it.
    const bool filaDelComprobante =
        m_base
            ->scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                         .arg(id))
            .toInt() == 1;
    switch (estado) {
    case Estado::Autorizado:
        QCOMPARE(r.numero, antes + 1);
        QVERIFY(!r.cae.isEmpty());
        RevisarAutorizado(id, solicitudes);
        break;
    case Estado::Rechazado:
        // Nothing of it stays but the record of why; its number is the next voucher's.
        QVERIFY(!filaDelComprobante);
        QCOMPARE(m_base
                     ->scalar(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where "
                                             "IDCUENTASMOVIMIENTOS = %1")
                                  .arg(id))
                     .toInt(),
                 0);
        // ARCA did not advance, so the rejected number is still free and the next voucher takes
        // it.
        QCOMPARE(m_arca.ultimoNumero(ptoVta, tipo), antes);
        break;
    case Estado::Bloqueado:
        QVERIFY(filaDelComprobante);
        // The number this voucher was going to use belongs to the seeded one at ARCA.
        QVERIFY(m_arca.comprobante(ptoVta, tipo, antes + 1)[QStringLiteral("sembrado")].toBool());
        break;
    case Estado::Pendiente: {
        QVERIFY(filaDelComprobante);
        // Retried on demand once the service answers: authorized, once.
        const ResultadoElectronico otra = Autorizacion().reintentar(id);
        QVERIFY2(otra.estado == Estado::Autorizado, qPrintable(otra.mensaje));
        QCOMPARE(otra.numero, antes + 1);
        RevisarAutorizado(id, 1);
        break;
    }
    }
    // The series goes on with the next voucher, under the next free number.
    const qint64 siguiente = Grabar(ptoVta);
    const ResultadoElectronico despues = Autorizacion().autorizar(siguiente);
    QVERIFY2(despues.estado == Estado::Autorizado, qPrintable(despues.mensaje));
    // Whatever happened before, the new voucher holds the last number at ARCA. After an authorized
    // one that is antes + 2; after a rejected one it is antes + 1, since that number was not used.
    QCOMPARE(despues.numero, m_arca.ultimoNumero(ptoVta, tipo));
    // A rejected voucher's number was asked for twice: refused, then this one.
    RevisarAutorizado(siguiente, estado == Estado::Rechazado ? 2 : 1);
    RevisarSerie(ptoVta, tipo);
    // A blocked voucher stays in the list for someone to resolve, but does not stop the ones after
    // it. In the other cases the list is empty.
    QVERIFY(Autorizacion().pendientes().size() == (estado == Estado::Bloqueado ? 1 : 0));
}

// Vouchers left waiting while the service is down must go out later in the order they were stored,
// ahead of any new one, so that the numbers follow that order.
void TestElectronica::pendienteSeReintentaAlConfirmarLaSerie()
{
    Activar(QStringLiteral("30"));
    const int tipo = TipoComprobanteFiscal::FacturaB;
    const qint64 antes = m_arca.ultimoNumero(30, tipo);
    // The service goes down while the first goes: both wait, in the order stored.
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    const qint64 primero = Grabar(30);
    const ResultadoElectronico uno = Autorizacion().autorizar(primero);
    QCOMPARE(uno.estado, Estado::Pendiente);
    QVERIFY2(uno.mensaje.contains(QLatin1String("pendiente de autorizacion")), qPrintable(uno.mensaje));
    const qint64 segundo = Grabar(30);
    QCOMPARE(Autorizacion().autorizar(segundo).estado, Estado::Pendiente);
    QCOMPARE(Autorizacion().pendientes().size(), 2);
    // The proposed number counts the two that wait: they will take antes + 1 and antes + 2, so the
    // next is antes + 3.
    QCOMPARE(Autorizacion().NumeroPropuesto(30, tipo), antes + 3);
    m_arca.desarmar();
    // The next Confirma of the series takes them first.
    const qint64 tercero = Grabar(30);
    // One call for the third voucher authorizes all three, the waiting ones first; that is why it
    // gets antes + 3.
    const ResultadoElectronico tres = Autorizacion().autorizar(tercero);
    QVERIFY2(tres.estado == Estado::Autorizado, qPrintable(tres.mensaje));
    QCOMPARE(tres.numero, antes + 3);
    // Asking again for a voucher already authorized returns the number it has. These two lines
    // show the order: the first stored got the lower number.
    QCOMPARE(Autorizacion().autorizar(primero).numero, antes + 1);
    QCOMPARE(Autorizacion().autorizar(segundo).numero, antes + 2);
    QVERIFY(Autorizacion().pendientes().isEmpty());
    RevisarSerie(30, tipo);
}

// A voucher authorized long after its sale is printed from what was stored, with no screen to take
// the data from. Each field is therefore read back and compared with what was given to grabar.
void TestElectronica::autorizadoDespuesSeImprimeComoSeGrabo()
{
    Activar(QStringLiteral("31"));
    // Has to run before the first call of Autorizacion() in this test, which reads the settings
    // and keeps them.
    m_base->exec(QStringLiteral(
        "update ELECTRONICA set INICIO_ACTIVIDADES = '2015-03-01', INGRESOS_BRUTOS = '901-123456-7'"));
    // A card sale with its observations, pending while the service is down.
    ComprobanteDePruebaElectronico c = ComprobanteElectronicoDePrueba(31, 1, true, 24000, 5040);
    c.datos.observacion1 = QStringLiteral("ENTREGA EN DEPOSITO");
    c.datos.observacion2 = QStringLiteral("LLAMAR ANTES");
    c.electronico.formaPago = 3;
    c.electronico.tarjeta = QStringLiteral("VISA 4509");
    c.electronico.cupon = QStringLiteral("000123");
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    // Calls grabar directly because Grabar makes its own voucher and would not carry the card and
    // the observations.
    const qint64 pendiente = Autorizacion().grabar(c.datos, c.electronico).idComprobante;
    QCOMPARE(Autorizacion().autorizar(pendiente).estado, Estado::Pendiente);
    // Never printed without its CAE.
    QVERIFY(!Autorizacion().tomarParaImprimir(pendiente));
    // The three ways to reach a print agree while the CAE is missing: it cannot be taken, it
    // cannot be read, and it is not listed as waiting for the printer.
    QVERIFY(!ImpresionGuardada(*m_datos, Autorizacion().Ajustes()).Leer(pendiente));
    QVERIFY(Autorizacion().sinImprimir().isEmpty());
    m_arca.desarmar();

    // The next voucher of the series takes it along and names it to be printed.
    const qint64 siguiente = Grabar(31, 1, true);
    const ResultadoElectronico r = Autorizacion().autorizar(siguiente);
    QVERIFY2(r.estado == Estado::Autorizado, qPrintable(r.mensaje));
    // The caller asked for one voucher and learns here which others were authorized along with it,
    // so that those can be printed too.
    QCOMPARE(r.autorizadosAntes, QList<qint64>{pendiente});
    RevisarAutorizado(pendiente);

    const std::optional<DatosImpresionElectronica> d =
        ImpresionGuardada(*m_datos, Autorizacion().Ajustes()).Leer(pendiente);
    // Stops the test if nothing could be read, before the optional is used below.
    QVERIFY(d);
    const std::optional<FilaFiscal> f = Autorizacion().fila(pendiente);
    QCOMPARE(d->codigoComprobante, TipoComprobanteFiscal::FacturaA);
    QCOMPARE(d->puntoVenta, 31);
    QCOMPARE(d->numero, f->numero);
    QCOMPARE(d->cae, f->cae);
    QCOMPARE(d->tipoDocumento, 80);
    QCOMPARE(d->numeroDocumento, Q_INT64_C(30712345671));
    QCOMPARE(d->emisor.cuit, QString::number(ArcaSimulado::cuit()));
    QCOMPARE(d->emisor.inicioActividades, QDate(2015, 3, 1));
    QCOMPARE(d->emisor.ingresosBrutos, QStringLiteral("901-123456-7"));
    const DatosImpresion &p = d->comprobante;
    QCOMPARE(p.razonSocial, c.datos.razonSocial);
    QCOMPARE(p.fecha, c.datos.fecha.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(p.formaPago, 3);
    QCOMPARE(p.tarjeta, QStringLiteral("VISA 4509"));
    QCOMPARE(p.cupon, QStringLiteral("000123"));
    QCOMPARE(p.observacion1, QStringLiteral("ENTREGA EN DEPOSITO"));
    QCOMPARE(p.observacion2, QStringLiteral("LLAMAR ANTES"));
    // Two units that come to 240,00. With 21% IVA, 50,40, the total is 290,40, which the QR must
    // hold as 29040 cents.
    QCOMPARE(p.lineas[0].cantidad, QStringLiteral("2"));
    QCOMPARE(p.lineas[0].descripcion, QStringLiteral("TORNILLO 3/8"));
    QCOMPARE(p.lineas[0].importe, QStringLiteral("240,00"));
    QCOMPARE(p.iva1, QStringLiteral("50,40"));
    QCOMPARE(p.total, QStringLiteral("290,40"));
    QCOMPARE(p.tasaIVA1, 21.0);
    // Decodes the QR again and does not compare its text, so the test checks the data a reader
    // would get: the same number and total as on the paper.
    const std::optional<DatosQr> qr = CodigoQrFiscal::Leer(d->qr);
    QVERIFY(qr);
    QCOMPARE(qr->nroCmp, f->numero);
    QCOMPARE(qr->importeCentavos, Q_INT64_C(29040));

    // Printed once: the first to take it prints it; a failed print gives it back.
    QCOMPARE(Autorizacion().sinImprimir().size(), 2);
    QVERIFY(Autorizacion().tomarParaImprimir(pendiente));
    // The second attempt gets false. This is what stops two stations from printing the same
    // voucher.
    QVERIFY(!Autorizacion().tomarParaImprimir(pendiente));
    QCOMPARE(Autorizacion().sinImprimir().size(), 1);
    // Gives the voucher back after a failed print, and it is listed again for any station to take.
    Autorizacion().soltarImpresion(pendiente);
    QCOMPARE(Autorizacion().sinImprimir().size(), 2);
}

// Starts the station program as a separate process on this test's database; the folder is its
// first argument and the command follows. start() does not wait, so two stations can run at once.
// Moving the pointer into the list does not move the process object, and the address returned
// stays good.
QProcess *TestElectronica::Estacion(const QStringList &argumentos)
{
    auto p = std::make_unique<QProcess>();
    p->setProgram(ProgramaEstacion());
    p->setArguments(QStringList{m_base->folder()} + argumentos);
    p->start();
    m_estaciones.push_back(std::move(p));
    return m_estaciones.back().get();
}

// Three moments of death: before the request leaves, when ARCA has authorized but the answer is
// not stored, and while the answer is on its way. In all three ARCA must have been asked for the
// number once in the end. punto is passed to the station when falla is empty; with a late answer
// the station does not stop by itself.
void TestElectronica::estacionMuertaEnUnPedido_data()
{
    QTest::addColumn<int>("ptoVta");
    QTest::addColumn<QString>("punto");
    QTest::addColumn<QString>("falla");
    // How many times ARCA was asked for the number in the end.
    QTest::addColumn<int>("solicitudes");
    QTest::newRow("enviando, antes del pedido") << 40 << "Autorizando"
                                                << "" << 1;
    QTest::newRow("autorizado, sin guardar la respuesta") << 41 << "Guardando"
                                                          << "" << 1;
    QTest::newRow("esperando una respuesta tardia") << 42 << "Autorizando"
                                                    << "respuesta_tardia" << 1;
}

void TestElectronica::estacionMuertaEnUnPedido()
{
    QFETCH(int, ptoVta);
    QFETCH(QString, punto);
    QFETCH(QString, falla);
    QFETCH(int, solicitudes);
    Activar(QString::number(ptoVta));
    const int tipo = TipoComprobanteFiscal::FacturaB;
    const qint64 antes = m_arca.ultimoNumero(ptoVta, tipo);
    const bool tardia = !falla.isEmpty();
    if (tardia)
        QVERIFY(m_arca.armar(falla, 4000));
    // With a late answer the station dies while it waits: after its request left.
    QStringList argumentos = {QStringLiteral("grabar"), QString::number(ptoVta), QStringLiteral("1")};
    if (!tardia)
        argumentos << QStringLiteral("--detener-en") << punto;
    QProcess *estacion = Estacion(argumentos);
    QByteArray salida;
    // Reading takes the output out of the process, so it is added up in salida. The station is
    // ready to be killed when it says DETENIDO, or, with a late answer, when it announces the step
    // Autorizando.
    QVERIFY(QTest::qWaitFor(
        [&] {
            salida += estacion->readAllStandardOutput();
            return tardia ? salida.contains("PASO Autorizando") : salida.contains("DETENIDO");
        },
        30000));
    // The step is announced before the request is sent; this pause gives it time to leave, so that
    // the death falls in the wait for the answer.
    if (tardia)
        QTest::qWait(300);
    // kill() gives the station no chance to tidy up, as in a power cut. What is left is what it
    // had committed.
    estacion->kill();
    QVERIFY(estacion->waitForFinished(5000));
    // A result line would mean that the station had finished, and the test would prove nothing
    // about a death halfway.
    QVERIFY2(!salida.contains("RESULTADO"), salida.constData());
    // The station did not get to report the id. The database is new and has this one voucher, so
    // the highest id is the right one.
    const qint64 id =
        m_base->scalar(QStringLiteral("select max(IDCUENTASMOVIMIENTOS) from COMPROBANTES_ELECTRONICOS"))
            .toLongLong();
    // Enviando is committed before the request goes. It is what tells the next start that ARCA may
    // already hold the voucher and has to be asked before sending.
    QCOMPARE(EstadoDe(id), static_cast<int>(EstadoFiscal::Enviando));
    if (tardia)
        QTest::qWait(4000);
    m_arca.desarmar();

    // Started again, the station asks ARCA before anything else of the series goes.
    QProcess *otraVez = Estacion({QStringLiteral("reintentar")});
    QVERIFY(otraVez->waitForFinished(30000));
    const QByteArray fin = otraVez->readAllStandardOutput();
    // The number must be antes + 1, the one the dead station was using. A higher one would mean
    // that the voucher was sent again as new.
    QVERIFY2(fin.contains(QStringLiteral("RESULTADO %1 autorizado %2").arg(id).arg(antes + 1).toUtf8()),
             QByteArray(fin + otraVez->readAllStandardError()).constData());
    RevisarAutorizado(id, solicitudes);
    RevisarSerie(ptoVta, tipo);
}

// Two processes store and authorize five vouchers each on one series at the same time. Each needs
// the number after the other's last, so without a lock between stations they would ask for the
// same number.
void TestElectronica::dosEstacionesEnUnaSerie()
{
    Activar(QStringLiteral("50"));
    const int tipo = TipoComprobanteFiscal::FacturaB;
    const qint64 antes = m_arca.ultimoNumero(50, tipo);
    const int cada = 5;
    // Both are started before either is waited for; otherwise they would run one after the other
    // and not compete.
    QProcess *a = Estacion({QStringLiteral("grabar"), QStringLiteral("50"), QString::number(cada)});
    QProcess *b = Estacion({QStringLiteral("grabar"), QStringLiteral("50"), QString::number(cada)});
    QVERIFY(a->waitForFinished(120000));
    QVERIFY(b->waitForFinished(120000));
    const QByteArray salida = QByteArray(a->readAllStandardOutput() + b->readAllStandardOutput());
    // One result line per voucher, ten in all, and then all ten must say authorized. The errors of
    // both stations go into the message because either could be the one that failed.
    QCOMPARE(salida.count("RESULTADO"), 2 * cada);
    QVERIFY2(salida.count(" autorizado ") == 2 * cada,
             QByteArray(salida + a->readAllStandardError() + b->readAllStandardError()).constData());
    // Each number once, one after the other, each asked for once: no request of the
    // series went while another was under way.
    QCOMPARE(m_arca.ultimoNumero(50, tipo), antes + 2 * cada);
    // ten consecutive numbers with no gap. A second request for one of them would mean that a
    // station had used a number already taken or in doubt.
    for (qint64 n = antes + 1; n <= antes + 2 * cada; ++n)
        QCOMPARE(m_arca.comprobante(50, tipo, n)[QStringLiteral("solicitudes")].toInt(), 1);
    QCOMPARE(m_base->scalar(QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS where ESTADO = 3"))
                 .toInt(),
             2 * cada);
    // Together with the count above: ten authorized rows and ten different numbers, so none is
    // repeated.
    QCOMPARE(m_base->scalar(QStringLiteral("select count(distinct NUMERO) from COMPROBANTES_ELECTRONICOS"))
                 .toInt(),
             2 * cada);
    QCOMPARE(m_arca.estado().value(QStringLiteral("logins")).toInt() > 0, true);
    RevisarSerie(50, tipo);
}

namespace {

// The statements the program runs while it lives, as its statement monitor says them.
QStringList *g_sentencias = nullptr;

// A Qt message handler is a plain function and cannot hold data of its own, hence the global list.
// It keeps the lines of the SQL category that start with "execute: ", cuts those nine characters,
// and puts a statement written over several lines on one. Other messages are dropped while it is
// installed.
void AnotarSentencia(QtMsgType, const QMessageLogContext &contexto, const QString &texto)
{
    if (g_sentencias && qstrcmp(contexto.category, "facturacion.sql") == 0 &&
        texto.startsWith(QLatin1String("execute: ")))
        g_sentencias->append(texto.mid(9).simplified());
}

} // namespace

// Sets a ceiling on the SQL statements of one authorization, since each one costs time at the
// counter. A first voucher of each series goes before the count, because it pays for work that is
// not repeated.
void TestElectronica::sentenciasPorComprobante()
{
    Activar(QStringLiteral("61"));
    // The login, and each series' counter made, by its first voucher.
    for (const bool inscripto : {false, true})
        QCOMPARE(Autorizacion().autorizar(Grabar(61, 1, inscripto)).estado, Estado::Autorizado);
    // Two switches are needed for statements to reach the handler: the monitor of this connection
    // and the debug level of its logging category, set below.
    m_datos->BaseMonitor().setEnabled(true);
    QStringList sentencias;
    g_sentencias = &sentencias;
    QLoggingCategory::setFilterRules(QStringLiteral("facturacion.sql.debug=true"));
    const QtMessageHandler anterior = qInstallMessageHandler(AnotarSentencia);
    // Runs on every way out, including the return hidden in a failed QVERIFY. It is declared after
    // sentencias, so it is destroyed first and the global pointer is cleared while the list still
    // exists.
    const auto fin = qScopeGuard([&] {
        qInstallMessageHandler(anterior);
        QLoggingCategory::setFilterRules(QString());
        g_sentencias = nullptr;
    });
    // A counter's day: B, A, B, B, each authorized as it is confirmed. Each reads its
    // state, locks its series, reads the queue with the last number known, commits
    // sending (two rows), authorized, and the counter: the ticket stays in memory.
    for (const bool inscripto : {false, true, false, false}) {
        // Storing the voucher also runs statements; the list is cleared afterwards so that the
        // authorization alone is counted.
        const qint64 id = Grabar(61, 1, inscripto);
        sentencias.clear();
        const ResultadoElectronico r = Autorizacion().autorizar(id);
        QVERIFY2(r.estado == Estado::Autorizado, qPrintable(r.mensaje));
        const QString lista = sentencias.join(QLatin1Char('\n'));
        // The limit follows from the steps listed above: one for the state, one for the lock, one
        // for the queue, two for sending, one for authorized and one for the counter make seven.
        // The message lists the statements, which shows the extra one at once.
        QVERIFY2(sentencias.size() <= 7, qPrintable(lista));
        QVERIFY2(!lista.contains(QLatin1String("ELECTRONICA_TICKETS")), qPrintable(lista));
        // Few statements are worth nothing if the result is wrong, so each voucher is also
        // compared with ARCA.
        RevisarAutorizado(id);
    }
    RevisarSerie(61, TipoComprobanteFiscal::FacturaA);
    RevisarSerie(61, TipoComprobanteFiscal::FacturaB);
}

// Uses the main for tests with a database, unlike the layout test, which needs none.
FACTURACION_DATABASE_TEST_MAIN(TestElectronica)
#include "tst_electronica.moc"
