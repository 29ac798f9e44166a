// The contingency under an advance code (CAEA) on a fresh database against the local
// stand-in of ARCA, both clocks moved together: the code kept in the days before its
// fortnight, a day at the counter with the service down from noon to two (vouchers
// issued under the code meanwhile, then each reported exactly once, whatever fault
// meets the reports), a deadline passed, and a point of sale without movement.
#include "AjustesElectronicos.h"
#include "ArcaSimulado.h"
#include "AutorizacionElectronica.h"
#include "CodigoQrFiscal.h"
#include "ConfirmaElectronica.h"
#include "ContingenciaCaea.h"
#include "DatabaseTestMain.h"
#include "DisposicionElectronica.h"
#include "ElectronicaDePrueba.h"
#include "IniFile.h"
#include "TestDatabase.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

#include <memory>
#include <QDir>
#include <QJsonArray>
#include <QSqlQuery>
#include <QUrl>

namespace {

using Estado = ResultadoElectronico::Estado;

// Turns the state into the integer kept in the ESTADO column, so that rows read with plain SQL can
// be compared with the enum.
int Codigo(EstadoCaea e)
{
    return static_cast<int>(e);
}

} // namespace

class TestCaea : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void codigoPedidoAntesDeSuQuincena();
    void jornadaConCaidaAlMediodia();
    void fallasAlInformar_data();
    void fallasAlInformar();
    void plazoVencido();
    void puntoDeVentaSinMovimiento();

private:
    // An electronic installation (CAE point of sale 3) with these CAEA points of sale,
    // whose code for today's fortnight was asked for three days before it.
    void Instalar(const QList<int> &puntosCaea);
    void Hora(const QDateTime &ahora);
    AutorizacionElectronica &Autorizacion();
    ContingenciaCaea &Contingencia();
    qint64 GrabarConCaea(int ptoVta, int tipo, bool inscripto, qint64 neto);
    int EstadoDe(qint64 id) const;
    // Every voucher issued under a code is at ARCA once, as reported, under that code.
    void RevisarInformados();

    ArcaSimulado m_arca;
    std::unique_ptr<TestDatabase> m_base;
    std::unique_ptr<TmFacturacion> m_datos;
    // Empty until Instalar has run; the two accessors below dereference it without asking.
    std::optional<AjustesElectronicos> m_ajustes;
    std::unique_ptr<AutorizacionElectronica> m_autorizacion;
    std::unique_ptr<ContingenciaCaea> m_contingencia;
    // The program's half of the clock. The contingency reads it through a callback, so a new value
    // reaches an object already built.
    QDateTime m_ahora;
};

void TestCaea::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
}

void TestCaea::init()
{
    m_base = std::make_unique<TestDatabase>();
    QVERIFY(m_base->isValid());
    m_base->writeInicial();
    m_datos = m_base->connect();
    QVERIFY(m_arca.vencerTickets());
}

// Runs after a failed test too, so a fault left armed or a moved clock does not reach the next
// one. The objects go in the reverse order of their building: first the two that work on the
// settings and the data module, then those, and the database last.
void TestCaea::cleanup()
{
    m_arca.desarmar();
    m_arca.fijarReloj({});
    m_contingencia.reset();
    m_autorizacion.reset();
    m_ajustes.reset();
    m_datos.reset();
    m_base.reset();
}

void TestCaea::Hora(const QDateTime &ahora)
{
    m_ahora = ahora;
    QVERIFY(m_arca.fijarReloj(ahora));
}

void TestCaea::Instalar(const QList<int> &puntosCaea)
{
    m_base->exec(
        QStringLiteral("insert into ELECTRONICA (ID, CUIT, AMBIENTE, PUNTOS_VENTA, TIEMPO_MAXIMO_MS) "
                       "values (1, %1, 1, '3', 2000)")
            .arg(ArcaSimulado::cuit()));
    for (const int p : puntosCaea)
        m_base->exec(QStringLiteral("insert into ELECTRONICA_CAEA_PUNTOS (PTOVTA) values (%1)").arg(p));
    IniFile ini(QDir(m_base->folder()).filePath(AjustesElectronicos::Archivo));
    const QString s = QStringLiteral("Electronica");
    ini.writeString(s, QStringLiteral("Certificado"), m_arca.certificadoContribuyente());
    ini.writeString(s, QStringLiteral("Clave"), m_arca.claveContribuyente());
    ini.writeString(s, QStringLiteral("AutoridadesAdicionales"), m_arca.certificadoCa());
    // Only scheme, host and port are written; the path of the service's URL is dropped.
    const QUrl url(m_arca.urlWsfe());
    ini.writeString(s, QStringLiteral("ServiciosSimulados"),
                    url.scheme() + QStringLiteral("://") + url.authority());
    QVERIFY(ini.save());
    // Read only now because the settings come from both the database row and the file just saved.
    // They are kept in m_ajustes once they are known to be complete and without a problem.
    const LecturaAjustes l = AjustesElectronicos::Leer(*m_datos, m_base->folder());
    QVERIFY2(l.ajustes, qPrintable(l.aviso));
    QVERIFY2(l.ajustes->problema.isEmpty(), qPrintable(l.ajustes->problema));
    m_ajustes = l.ajustes;

    const QDate hoy = QDate::currentDate();
    const auto [periodo, orden] = ContingenciaCaea::Quincena(hoy);
    // Goes back before the fortnight, whatever day the test runs. On the 20th, the fortnight began
    // on the 16th and the clock is set to the 13th at nine; after the request it returns to today
    // at ten, when the code must be in force.
    Hora(QDateTime(ContingenciaCaea::InicioQuincena(periodo, orden).addDays(-3), QTime(9, 0)));
    QVERIFY(Contingencia().Disponible());
    Contingencia().AsegurarCodigos();
    Hora(QDateTime(hoy, QTime(10, 0)));
    // Tests dereference Vigente() without a check after Instalar; this is where its presence is
    // established.
    const std::optional<CaeaVigente> vigente = Contingencia().Vigente();
    QVERIFY2(vigente, "the code of today's fortnight, asked for in the days before it");
    QCOMPARE(vigente->caea.size(), 14);
}

// Built on first use, so that Instalar can fill m_ajustes first, and then kept for the rest of the
// test.
AutorizacionElectronica &TestCaea::Autorizacion()
{
    if (!m_autorizacion)
        m_autorizacion = std::make_unique<AutorizacionElectronica>(*m_datos, *m_ajustes);
    return *m_autorizacion;
}

ContingenciaCaea &TestCaea::Contingencia()
{
    // The callback captures this and returns m_ahora at the time of each call, not the hour at
    // which the object was built.
    if (!m_contingencia)
        m_contingencia = std::make_unique<ContingenciaCaea>(*m_datos, *m_ajustes, [this] { return m_ahora; });
    return *m_contingencia;
}

// Stores a voucher directly under the code, without trying for a CAE. `inscripto` decides the
// letter: true gives an A voucher, false a B.
qint64 TestCaea::GrabarConCaea(int ptoVta, int tipo, bool inscripto, qint64 neto)
{
    // Amounts are whole cents and the 21 % tax is cut, not rounded: a net of 12345 gives 2592, and
    // 99999 gives 20999.
    const ComprobanteDePruebaElectronico c =
        ComprobanteElectronicoDePrueba(ptoVta, tipo, inscripto, neto, neto * 21 / 100);
    const ResultadoGrabacion r = Contingencia().grabar(c.datos, c.electronico);
    // QVERIFY leaves by a bare return, which a function with a result cannot use; without a stored
    // voucher there is no id to go on with, so the run ends here.
    if (!r.grabado)
        qFatal("no se grabo: %s", qPrintable(r.mensaje));
    return r.idComprobante;
}

int TestCaea::EstadoDe(qint64 id) const
{
    return m_base
        ->scalar(
            QStringLiteral("select ESTADO from COMPROBANTES_CAEA where IDCUENTASMOVIMIENTOS = %1").arg(id))
        .toInt();
}

void TestCaea::RevisarInformados()
{
    QSqlQuery q(m_base->side());
    QVERIFY(q.exec(QStringLiteral("select PTOVTA, CBTETIPO, NUMERO, CAEA, ESTADO from COMPROBANTES_CAEA")));
    int filas = 0;
    while (q.next()) {
        ++filas;
        const QJsonObject alla =
            m_arca.comprobante(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong());
        QCOMPARE(q.value(4).toInt(), Codigo(EstadoCaea::Informado));
        QVERIFY2(!alla.isEmpty(), "ARCA holds it");
        QCOMPARE(alla[QStringLiteral("caea")].toString(), q.value(3).toString());
        // Reported once: a report repeated would have reached ARCA as a second request.
        QCOMPARE(alla[QStringLiteral("solicitudes")].toInt(), 1);
    }
    // An empty table would pass the loop without checking anything.
    QVERIFY(filas > 0);
}

void TestCaea::codigoPedidoAntesDeSuQuincena()
{
    Instalar({6});
    const QString caea = Contingencia().Vigente()->caea;
    // The code kept is lost (another database of the same taxpayer): asked for again,
    // ARCA answers it was given, and it is looked up.
    m_base->exec(QStringLiteral("delete from ELECTRONICA_CAEA"));
    const auto [periodo, orden] = ContingenciaCaea::Quincena(QDate::currentDate());
    // The clock has to go back again, as codes are asked for ahead of their fortnight; here one
    // day before it is enough.
    Hora(QDateTime(ContingenciaCaea::InicioQuincena(periodo, orden).addDays(-1), QTime(18, 0)));
    Contingencia().AsegurarCodigos();
    Hora(QDateTime(QDate::currentDate(), QTime(10, 0)));
    // The same code as before shows that it was recovered and not replaced by a new one.
    QCOMPARE(Contingencia().Vigente()->caea, caea);
    // Too early for the fortnight after the next one: nothing asked for, nothing kept.
    const QJsonArray dados = m_arca.estado().value(QStringLiteral("caeas")).toArray();
    // The next fortnight may already have its code. It begins at most 16 days ahead, as from the
    // 16th to the 1st in a month of 31 days, so only a start later than that counts as too early.
    QVERIFY(std::none_of(dados.begin(), dados.end(), [&](const QJsonValue &v) {
        return QDate::fromString(v[QStringLiteral("desde")].toString(), Qt::ISODate) >
               QDate::currentDate().addDays(16);
    }));
}

void TestCaea::jornadaConCaidaAlMediodia()
{
    Instalar({7});
    const QDate hoy = QDate::currentDate();
    // Morning: CAE as usual.
    for (const bool inscripto : {false, true}) {
        const ComprobanteDePruebaElectronico c =
            ComprobanteElectronicoDePrueba(3, 1, inscripto, inscripto ? 25000 : 10000);
        const ResultadoGrabacion g = Autorizacion().grabar(c.datos, c.electronico);
        QVERIFY2(g.grabado, qPrintable(g.mensaje));
        QCOMPARE(Autorizacion().autorizar(g.idComprobante).estado, Estado::Autorizado);
    }

    // Noon: the service goes down at Confirma; the voucher stored for a CAE goes under the code.
    Hora(QDateTime(hoy, QTime(12, 0)));
    // Stays armed until desarmar() at two o'clock, so all that follows up to there meets a service
    // that is down.
    QVERIFY(m_arca.armar(QStringLiteral("caido")));
    const ComprobanteDePruebaElectronico b = ComprobanteElectronicoDePrueba(3, 1, false, 4000, 840);
    const ResultadoGrabacion g = Autorizacion().grabar(b.datos, b.electronico);
    QVERIFY2(g.grabado, qPrintable(g.mensaje));
    QCOMPARE(Autorizacion().autorizar(g.idComprobante).estado, Estado::Pendiente);
    // Moves a voucher that is still pending. It keeps its id but leaves point of sale 3 for 7,
    // where it takes number 1. The result is authorized although the service is down, because the
    // code was obtained beforehand; `cae` then carries the advance code and `caea` tells the two
    // kinds apart.
    const ResultadoElectronico trasladado = Contingencia().trasladar(g.idComprobante);
    QVERIFY2(trasladado.estado == Estado::Autorizado, qPrintable(trasladado.mensaje));
    QVERIFY(trasladado.caea);
    QCOMPARE(trasladado.ptoVta, 7);
    QCOMPARE(trasladado.numero, 1);
    QCOMPARE(trasladado.cae, Contingencia().Vigente()->caea);
    QCOMPARE(
        m_base
            ->scalar(QStringLiteral("select NUMERO from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                         .arg(g.idComprobante))
            .toString(),
        QStringLiteral("00007-00000001"));
    // The row waiting for a CAE must be gone, or a later retry could have the same sale authorized
    // a second time under point of sale 3.
    QCOMPARE(m_base
                 ->scalar(QStringLiteral("select count(*) from COMPROBANTES_ELECTRONICOS where "
                                         "IDCUENTASMOVIMIENTOS = %1")
                              .arg(g.idComprobante))
                 .toInt(),
             0);
    // Printed with the code: the QR says CAEA ("A") and carries it.
    const std::optional<FilaFiscal> paraImprimir = Contingencia().ParaImprimir(g.idComprobante);
    QVERIFY(paraImprimir);
    const DatosImpresionElectronica impresion =
        ConfirmaElectronica::Impresion({}, *paraImprimir, *m_ajustes, {});
    QVERIFY(impresion.caea);
    const std::optional<DatosQr> qr = CodigoQrFiscal::Leer(impresion.qr);
    QVERIFY(qr);
    QCOMPARE(qr->tipoCodAut, QStringLiteral("A"));
    // The QR holds the code as a number, so it is turned into text for the comparison.
    QCOMPARE(QString::number(qr->codAut), trasladado.cae);
    QCOMPARE(qr->ptoVta, 7);
    QCOMPARE(qr->nroCmp, 1);
    // Net 4000 plus tax 840, in cents.
    QCOMPARE(qr->importeCentavos, 4840);
    QVERIFY2(DisposicionElectronica::Rechazo(impresion).isEmpty(),
             qPrintable(DisposicionElectronica::Rechazo(impresion)));

    // More vouchers while it is down, each unlike the one before, stored under the code directly.
    Hora(QDateTime(hoy, QTime(12, 40)));
    const qint64 a = GrabarConCaea(7, 1, true, 12345);
    Hora(QDateTime(hoy, QTime(13, 15)));
    const qint64 segundaB = GrabarConCaea(7, 1, false, 99999);
    // Numbers run separately for each type: the A voucher is the first of its kind and gets 1,
    // while this B follows the one moved at noon and gets 2.
    QCOMPARE(Contingencia().Emitido(a).numero, 1);
    QCOMPARE(Contingencia().Emitido(segundaB).numero, 2);
    // With the service down the round reports nothing and loses nothing: the moved voucher and the
    // two stored directly remain, and a notice says why.
    const ResumenInformeCaea caido = Contingencia().informarPendientes();
    QCOMPARE(caido.informados, 0);
    QCOMPARE(caido.quedan, 3);
    QVERIFY(!caido.avisos.isEmpty());
    QList<PendienteCaea> pendientes = Contingencia().pendientes();
    QCOMPARE(pendientes.size(), 3);
    // A failed round leaves them still to be reported, with time left and the code's own deadline
    // as their limit.
    for (const PendienteCaea &p : pendientes) {
        QCOMPARE(p.estado, EstadoCaea::AInformar);
        QVERIFY(p.segundosRestantes > 0);
        QCOMPARE(p.limite.date(), Contingencia().Vigente()->tope);
    }

    // Two o'clock: it answers again, and every one is reported.
    Hora(QDateTime(hoy, QTime(14, 0)));
    QVERIFY(m_arca.desarmar());
    const ResumenInformeCaea informe = Contingencia().informarPendientes();
    QVERIFY2(informe.avisos.isEmpty(), qPrintable(informe.avisos.join(QLatin1Char('\n'))));
    QCOMPARE(informe.informados, 3);
    QCOMPARE(informe.quedan, 0);
    RevisarInformados();
    QVERIFY(Contingencia().pendientes().isEmpty());
    // A further round finds nothing to send; a voucher already reported is not reported again.
    QCOMPARE(Contingencia().informarPendientes().informados, 0);
    // The afternoon goes on with CAE.
    const ComprobanteDePruebaElectronico tarde = ComprobanteElectronicoDePrueba(3, 1, false, 777);
    const ResultadoGrabacion t = Autorizacion().grabar(tarde.datos, tarde.electronico);
    QCOMPARE(Autorizacion().autorizar(t.idComprobante).estado, Estado::Autorizado);
}

void TestCaea::fallasAlInformar_data()
{
    QTest::addColumn<int>("ptoVta");
    QTest::addColumn<QString>("falla");
    // Armed when the progress line reaches this step (empty: before the round).
    QTest::addColumn<QString>("cuando");
    QTest::addColumn<QString>("luego");
    // Reported in the first round.
    QTest::addColumn<int>("primeraRonda");

    // The report reached ARCA and only the answer was lost. The round finds that out by itself, so
    // all three count as reported at once.
    QTest::newRow("respuesta perdida") << 21 << "respuesta_perdida"
                                       << ""
                                       << "" << 3;
    // The service goes down just as the round checks what became of the lost answer. It cannot
    // know, so it counts none; the next round has to settle the first voucher without sending it
    // twice.
    QTest::newRow("respuesta perdida y servicio caido de nuevo") << 22 << "respuesta_perdida"
                                                                 << ""
                                                                 << "Verificando" << 0;
    QTest::newRow("respuesta cortada") << 23 << "xml_malformado"
                                       << ""
                                       << "" << 3;
    QTest::newRow("error HTTP sin efecto") << 24 << "http_500"
                                           << ""
                                           << "" << 3;
    // The A voucher is reported before the two B ones although it was stored second, so the line
    // naming the first B marks the second report: one gets through and two are left.
    QTest::newRow("servicio caido en el segundo") << 25 << "caido"
                                                  << "B 00025-00000001"
                                                  << "" << 1;
}

void TestCaea::fallasAlInformar()
{
    QFETCH(int, ptoVta);
    QFETCH(QString, falla);
    QFETCH(QString, cuando);
    QFETCH(QString, luego);
    QFETCH(int, primeraRonda);
    Instalar({ptoVta});
    QList<qint64> ids{GrabarConCaea(ptoVta, 1, false, 1000), GrabarConCaea(ptoVta, 1, true, 2000),
                      GrabarConCaea(ptoVta, 1, false, 3000)};
    // Limits the fault to the reporting call, so that the query which checks a voucher after a
    // failure can still be answered.
    const QString operacion = QStringLiteral("FECAEARegInformativo");
    if (cuando.isEmpty())
        QVERIFY(m_arca.armar(falla, 0, operacion));
    // Starts true when the fault was armed before the round. Otherwise the callback sets it, and
    // the check after the round proves that the awaited step was really reached.
    bool armada = cuando.isEmpty();
    bool caido = false;
    // The progress callback is what lets a fault strike in the middle of a round. Each fault is
    // armed once: `armada` and `caido` keep later lines with the same text from arming it again.
    // The second one names no operation, so it takes down the queries too.
    const ResumenInformeCaea primera = Contingencia().informarPendientes([&](const QString &paso) {
        if (!armada && paso.contains(cuando)) {
            armada = m_arca.armar(falla, 0, operacion);
        } else if (!luego.isEmpty() && !caido && paso.contains(luego)) {
            caido = m_arca.armar(QStringLiteral("caido"));
        }
    });
    QVERIFY(armada);
    QCOMPARE(primera.informados, primeraRonda);
    QCOMPARE(primera.quedan, 3 - primeraRonda);
    QVERIFY(m_arca.desarmar());
    const ResumenInformeCaea segunda = Contingencia().informarPendientes();
    QVERIFY2(segunda.avisos.isEmpty(), qPrintable(segunda.avisos.join(QLatin1Char('\n'))));
    // The second round reports exactly what the first left: 2 when one got through, 0 when all
    // three did.
    QCOMPARE(segunda.informados, 3 - primeraRonda);
    for (const qint64 id : ids)
        QCOMPARE(EstadoDe(id), Codigo(EstadoCaea::Informado));
    // Beyond the local state, this shows that a voucher whose answer was lost was recognized at
    // ARCA and not requested again.
    RevisarInformados();
}

void TestCaea::plazoVencido()
{
    Instalar({31});
    const qint64 id = GrabarConCaea(31, 1, false, 5000);
    // Copied before the clock moves, since Vigente() answers for the current hour and the deadline
    // is needed afterwards.
    const CaeaVigente caea = *Contingencia().Vigente();
    // The service answers again only after the deadline: nothing is sent under the code.
    Hora(QDateTime(caea.tope.addDays(1), QTime(8, 0)));
    const QList<PendienteCaea> antes = Contingencia().pendientes();
    QCOMPARE(antes.size(), 1);
    // Past the deadline the remaining time turns negative; the voucher is still listed.
    QVERIFY(antes.first().segundosRestantes < 0);
    // The round turns the overdue voucher into Vencido and gives one notice instead of sending it.
    // The lookup below confirms that ARCA never received it.
    const ResumenInformeCaea r = Contingencia().informarPendientes();
    QCOMPARE(r.informados, 0);
    QCOMPARE(r.avisos.size(), 1);
    QVERIFY2(r.avisos.first().contains(QLatin1String("vencio")), qPrintable(r.avisos.first()));
    QCOMPARE(EstadoDe(id), Codigo(EstadoCaea::Vencido));
    QVERIFY(m_arca.comprobante(31, TipoComprobanteFiscal::FacturaB, 1).isEmpty());
    // It stays on the pending list for the administrator.
    const QList<PendienteCaea> despues = Contingencia().pendientes();
    QCOMPARE(despues.size(), 1);
    QCOMPARE(despues.first().estado, EstadoCaea::Vencido);
}

// Only 41 issues a voucher, so once the fortnight is over 42 has to be declared as a point of sale
// without movement under the same code.
void TestCaea::puntoDeVentaSinMovimiento()
{
    Instalar({41, 42});
    GrabarConCaea(41, 1, false, 5000);
    const CaeaVigente caea = *Contingencia().Vigente();
    QCOMPARE(Contingencia().informarPendientes().informados, 1);
    // While the fortnight runs nothing is said of the other point of sale.
    QVERIFY(Contingencia().pendientes().isEmpty());
    // The first day after the fortnight: only now is it certain that 42 issued nothing under the
    // code.
    Hora(QDateTime(caea.hasta.addDays(1), QTime(9, 0)));
    const QList<PendienteCaea> pendientes = Contingencia().pendientes();
    QCOMPARE(pendientes.size(), 1);
    QCOMPARE(pendientes.first().ptoVta, 42);
    // No voucher stands behind this entry, so its id is 0 and the point of sale identifies it.
    QCOMPARE(pendientes.first().idComprobante, 0);
    const ResumenInformeCaea r = Contingencia().informarPendientes();
    QVERIFY2(r.avisos.isEmpty(), qPrintable(r.avisos.join(QLatin1Char('\n'))));
    QCOMPARE(r.sinMovimiento, 1);
    QVERIFY(Contingencia().pendientes().isEmpty());
    // The declaration is remembered; a second round does not make it again.
    QCOMPARE(Contingencia().informarPendientes().sinMovimiento, 0);
    const QJsonArray informados = m_arca.estado().value(QStringLiteral("sinMovimiento")).toArray();
    int del42 = 0;
    for (const QJsonValue &v : informados) {
        // 41 did issue a voucher under this code, so declaring it without movement would
        // contradict its report.
        QVERIFY(v[QStringLiteral("ptoVta")].toInt() != 41 ||
                v[QStringLiteral("caea")].toString() != caea.caea);
        // Adds 1 for each match; the total must be exactly 1, which rules out both a missing and a
        // repeated declaration.
        del42 +=
            v[QStringLiteral("ptoVta")].toInt() == 42 && v[QStringLiteral("caea")].toString() == caea.caea;
    }
    QCOMPARE(del42, 1);
}

FACTURACION_DATABASE_TEST_MAIN(TestCaea)
#include "tst_caea.moc"
