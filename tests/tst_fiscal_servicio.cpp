// The client of ARCA's services against the local stand-in over HTTPS: the login,
// the last number, the authorization and the consult, and what each fault of the
// service leaves (authorized, rejected, never sent, or uncertain), within the bound.
#include "ArcaSimulado.h"
#include "ClienteWsaa.h"
#include "ClienteWsfe.h"
#include "CondicionIvaReceptor.h"
#include "DocumentoReceptor.h"
#include "LectorWsfe.h"
#include "TestEnvironment.h"
#include "TipoComprobanteFiscal.h"

#include <QElapsedTimer>
#include <QUrl>

namespace {

SolicitudComprobante Factura(int ptoVta, qint64 numero)
{
    SolicitudComprobante s;
    s.ptoVta = ptoVta;
    s.cbteTipo = TipoComprobanteFiscal::FacturaA;
    s.docTipo = DocumentoReceptor::Cuit;
    s.docNro = 30712345671;
    s.cbteNro = numero;
    s.cbteFch = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    s.impNeto = 100000;
    s.impIVA = 21000;
    s.impTotal = 121000;
    s.condicionIvaReceptorId = CondicionIvaReceptor::ResponsableInscripto;
    s.iva = {{5, 100000, 21000}};
    return s;
}

} // namespace

class TestFiscalServicio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void ingresoYUltimoNumero();
    void autorizacionYConsulta();
    void fallasDeLaAutorizacion_data();
    void fallasDeLaAutorizacion();
    void rechazoConSuCodigo();
    void fallasDelIngreso_data();
    void fallasDelIngreso();
    void sinLaAutoridadDePruebaNoConecta();
    void caeaPedidoInformeYSinMovimiento();

private:
    ConfiguracionArca Configuracion() const;
    TicketAcceso Ingresar();

    ArcaSimulado m_arca;
    std::optional<TicketAcceso> m_ticket;
};

ConfiguracionArca TestFiscalServicio::Configuracion() const
{
    ConfiguracionArca c;
    c.cuit = ArcaSimulado::cuit();
    c.archivoCertificado = m_arca.certificadoContribuyente();
    c.archivoClave = m_arca.claveContribuyente();
    c.archivoCaAdicional = m_arca.certificadoCa();
    c.tiempoMaximoMs = 2000;
    QUrl base(m_arca.urlWsfe());
    base.setPath(QString());
    c.urlBase = base;
    return c;
}

TicketAcceso TestFiscalServicio::Ingresar()
{
    // One ticket for the whole run, as an installation keeps one.
    if (!m_ticket)
        m_ticket = ClienteWsaa(Configuracion()).Ingresar();
    return *m_ticket;
}

void TestFiscalServicio::initTestCase()
{
    QString salida;
    QVERIFY2(m_arca.iniciar(&salida), qPrintable(salida));
}

void TestFiscalServicio::cleanup()
{
    m_arca.desarmar();
}

void TestFiscalServicio::ingresoYUltimoNumero()
{
    const TicketAcceso t = Ingresar();
    QVERIFY(!t.token.isEmpty());
    QVERIFY(!t.sign.isEmpty());
    QVERIFY(t.vigente(QDateTime::currentDateTime(), 3600));
    ClienteWsfe wsfe(Configuracion(), t);
    QVERIFY(wsfe.Dummy().enLinea());
    QCOMPARE(wsfe.UltimoAutorizado(7, TipoComprobanteFiscal::FacturaB), 0);
    // A second login while the ticket is valid is the service's refusal, said as such.
    try {
        ClienteWsaa(Configuracion()).Ingresar();
        QFAIL("a second ticket while the first is valid");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(e.tipo(), ErrorFiscal::Tipo::YaAutenticado);
        QVERIFY2(e.mensaje().contains(QLatin1String("coe.alreadyAuthenticated")), qPrintable(e.mensaje()));
    }
}

void TestFiscalServicio::autorizacionYConsulta()
{
    ClienteWsfe wsfe(Configuracion(), Ingresar());
    const int ptoVta = 2;
    const qint64 siguiente = wsfe.UltimoAutorizado(ptoVta, TipoComprobanteFiscal::FacturaA) + 1;
    const SolicitudComprobante enviado = Factura(ptoVta, siguiente);
    const ResultadoAutorizacion r = wsfe.SolicitarCae(enviado);
    QVERIFY2(!r.error, r.error ? qPrintable(r.error->mensaje()) : "");
    QCOMPARE(r.estado, ResultadoAutorizacion::Estado::Autorizado);
    QCOMPARE(r.respuesta.cae.size(), 14);
    QVERIFY(!r.respuestaXml.isEmpty());
    QCOMPARE(wsfe.UltimoAutorizado(ptoVta, TipoComprobanteFiscal::FacturaA), siguiente);
    QCOMPARE(m_arca.ultimoNumero(ptoVta, TipoComprobanteFiscal::FacturaA), siguiente);

    const ComprobanteConsultado c = wsfe.Consultar(ptoVta, TipoComprobanteFiscal::FacturaA, siguiente);
    QVERIFY(c.existe);
    QCOMPARE(c.comprobante, enviado);
    QCOMPARE(c.codAutorizacion, r.respuesta.cae);
    QVERIFY(!wsfe.Consultar(ptoVta, TipoComprobanteFiscal::FacturaA, siguiente + 1).existe);
}

void TestFiscalServicio::fallasDeLaAutorizacion_data()
{
    using Estado = ResultadoAutorizacion::Estado;
    using Tipo = ErrorFiscal::Tipo;
    QTest::addColumn<QString>("falla");
    QTest::addColumn<int>("ms");
    QTest::addColumn<Estado>("estado");
    QTest::addColumn<Tipo>("tipo");
    // Whether the stand-in authorized the voucher behind the client's back.
    QTest::addColumn<bool>("autorizadoAlla");
    QTest::newRow("respuesta perdida")
        << "respuesta_perdida" << 0 << Estado::Incierto << Tipo::ConexionPerdida << true;
    QTest::newRow("respuesta tardia")
        << "respuesta_tardia" << 6000 << Estado::Incierto << Tipo::TiempoAgotado << true;
    QTest::newRow("XML cortado") << "xml_malformado" << 0 << Estado::Incierto << Tipo::RespuestaIlegible
                                 << true;
    QTest::newRow("HTTP 500") << "http_500" << 0 << Estado::Incierto << Tipo::ErrorHttp << false;
    QTest::newRow("servicio caido") << "caido" << 0 << Estado::NoEnviado << Tipo::SinConexion << false;
}

void TestFiscalServicio::fallasDeLaAutorizacion()
{
    QFETCH(QString, falla);
    QFETCH(int, ms);
    QFETCH(ResultadoAutorizacion::Estado, estado);
    QFETCH(ErrorFiscal::Tipo, tipo);
    QFETCH(bool, autorizadoAlla);
    const ConfiguracionArca configuracion = Configuracion();
    ClienteWsfe wsfe(configuracion, Ingresar());
    const int ptoVta = 4;
    const qint64 antes = wsfe.UltimoAutorizado(ptoVta, TipoComprobanteFiscal::FacturaA);
    QVERIFY(m_arca.armar(falla, ms));
    QElapsedTimer reloj;
    reloj.start();
    const ResultadoAutorizacion r = wsfe.SolicitarCae(Factura(ptoVta, antes + 1));
    // The operator never waits much past the bound, whatever the service does.
    QVERIFY2(reloj.elapsed() < configuracion.tiempoMaximoMs + 2000,
             qPrintable(QString::number(reloj.elapsed())));
    QCOMPARE(r.estado, estado);
    QVERIFY(r.error);
    QCOMPARE(r.error->tipo(), tipo);
    QCOMPARE(r.error->incierto(), estado == ResultadoAutorizacion::Estado::Incierto);
    QVERIFY2(r.error->mensaje().startsWith(QLatin1String("Autorizacion del comprobante en ARCA: ")),
             qPrintable(r.error->mensaje()));
    m_arca.desarmar();
    QCOMPARE(m_arca.ultimoNumero(ptoVta, TipoComprobanteFiscal::FacturaA), antes + (autorizadoAlla ? 1 : 0));
}

void TestFiscalServicio::rechazoConSuCodigo()
{
    ClienteWsfe wsfe(Configuracion(), Ingresar());
    const int ptoVta = 5;
    const qint64 antes = wsfe.UltimoAutorizado(ptoVta, TipoComprobanteFiscal::FacturaA);
    QVERIFY(m_arca.armar(QStringLiteral("rechazo_10242")));
    const ResultadoAutorizacion r = wsfe.SolicitarCae(Factura(ptoVta, antes + 1));
    QCOMPARE(r.estado, ResultadoAutorizacion::Estado::Rechazado);
    QVERIFY(r.error);
    QCOMPARE(r.error->codigo(), QStringLiteral("10242"));
    QVERIFY2(r.error->mensaje().contains(QLatin1String("ARCA rechazo el comprobante")),
             qPrintable(r.error->mensaje()));
    QCOMPARE(wsfe.UltimoAutorizado(ptoVta, TipoComprobanteFiscal::FacturaA), antes);
}

void TestFiscalServicio::fallasDelIngreso_data()
{
    QTest::addColumn<QString>("falla");
    QTest::addColumn<ErrorFiscal::Tipo>("tipo");
    QTest::newRow("certificado vencido") << "certificado_vencido" << ErrorFiscal::Tipo::CertificadoVencido;
    QTest::newRow("servicio caido") << "caido" << ErrorFiscal::Tipo::SinConexion;
    QTest::newRow("HTTP 500 sin SOAP") << "http_500" << ErrorFiscal::Tipo::ErrorHttp;
}

void TestFiscalServicio::fallasDelIngreso()
{
    QFETCH(QString, falla);
    QFETCH(ErrorFiscal::Tipo, tipo);
    QVERIFY(m_arca.armar(falla, 0, QStringLiteral("loginCms")));
    try {
        ClienteWsaa(Configuracion()).Ingresar();
        QFAIL("a ticket despite the fault");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(e.tipo(), tipo);
        QVERIFY2(e.mensaje().startsWith(QLatin1String("Ingreso a ARCA (WSAA): ")), qPrintable(e.mensaje()));
    }
}

void TestFiscalServicio::sinLaAutoridadDePruebaNoConecta()
{
    // The peer is verified: without the tests' CA the stand-in's certificate is not trusted.
    ConfiguracionArca c = Configuracion();
    c.archivoCaAdicional.clear();
    ClienteWsfe wsfe(c, Ingresar());
    const ResultadoAutorizacion r = wsfe.SolicitarCae(Factura(6, 1));
    QCOMPARE(r.estado, ResultadoAutorizacion::Estado::NoEnviado);
    QCOMPARE(r.error->tipo(), ErrorFiscal::Tipo::SinConexion);
    QCOMPARE(m_arca.ultimoNumero(6, TipoComprobanteFiscal::FacturaA), 0);
}

FACTURACION_CORE_TEST_MAIN(TestFiscalServicio)
void TestFiscalServicio::caeaPedidoInformeYSinMovimiento()
{
    // A fortnight of its own (the second of March 2027), the stand-in's clock moved
    // through it: asked for in the 5 days before, used, reported, then closed.
    ClienteWsfe wsfe(Configuracion(), Ingresar());
    const auto reloj = [&](int mes, int dia) {
        QVERIFY(m_arca.fijarReloj(QDateTime(QDate(2027, mes, dia), QTime(10, 0))));
    };
    const auto codigos = [](const QList<MensajeServicio> &m) {
        QList<int> c;
        for (const MensajeServicio &x : m)
            c << x.code;
        return c;
    };
    reloj(3, 5);
    const CaeaOtorgado temprano = wsfe.SolicitarCaea(202703, 2);
    QVERIFY(!temprano.otorgado());
    QVERIFY(!temprano.errores.isEmpty());
    reloj(3, 11);
    const CaeaOtorgado caea = wsfe.SolicitarCaea(202703, 2);
    QVERIFY2(caea.otorgado(), qPrintable(LectorWsfe::Texto(caea.errores)));
    QCOMPARE(caea.caea.size(), 14);
    QCOMPARE(caea.fchVigDesde, QStringLiteral("20270316"));
    QCOMPARE(caea.fchVigHasta, QStringLiteral("20270331"));
    QCOMPARE(caea.fchTopeInf, QStringLiteral("20270408"));
    // Asked for again, it is refused; looked up, it is the same code.
    const CaeaOtorgado otraVez = wsfe.SolicitarCaea(202703, 2);
    QVERIFY(!otraVez.otorgado());
    QVERIFY(!otraVez.errores.isEmpty());
    QCOMPARE(wsfe.ConsultarCaea(202703, 2).caea, caea.caea);
    QVERIFY(!wsfe.ConsultarCaea(202704, 1).otorgado());

    const int ptoVta = 11;
    const auto informe = [&](qint64 numero, const QString &fecha) {
        SolicitudComprobante s = Factura(ptoVta, numero);
        s.cbteFch = fecha;
        return wsfe.InformarCaea(s, caea.caea, fecha + QStringLiteral("120000"));
    };
    using Estado = ResultadoInformeCaea::Estado;
    reloj(3, 20);
    QCOMPARE(informe(1, QStringLiteral("20270320")).estado, Estado::Informado);
    const ResultadoInformeCaea dosVeces = informe(1, QStringLiteral("20270320"));
    QCOMPARE(dosVeces.estado, Estado::Rechazado);
    QCOMPARE(codigos(dosVeces.respuesta.errores), QList<int>{10016});
    const ComprobanteConsultado consultado = wsfe.Consultar(ptoVta, TipoComprobanteFiscal::FacturaA, 1);
    QCOMPARE(consultado.emisionTipo, QStringLiteral("CAEA"));
    QCOMPARE(consultado.codAutorizacion, caea.caea);
    QCOMPARE(informe(2, QStringLiteral("20270315")).estado, Estado::Rechazado);
    QVERIFY(m_arca.armar(QStringLiteral("rechazo_informe")));
    const ResultadoInformeCaea rechazado = informe(2, QStringLiteral("20270320"));
    QCOMPARE(rechazado.estado, Estado::Rechazado);
    QVERIFY(!rechazado.respuesta.observaciones.isEmpty());
    QVERIFY(m_arca.armar(QStringLiteral("respuesta_perdida"), 0, QStringLiteral("FECAEARegInformativo")));
    QCOMPARE(informe(2, QStringLiteral("20270321")).estado, Estado::Incierto);
    QCOMPARE(wsfe.UltimoAutorizado(ptoVta, TipoComprobanteFiscal::FacturaA), 2);

    // Without movement: only after the fortnight, once, and not where vouchers were reported.
    QCOMPARE(wsfe.InformarSinMovimiento(12, caea.caea).resultado, QStringLiteral("R"));
    reloj(4, 2);
    QVERIFY(wsfe.InformarSinMovimiento(12, caea.caea).aceptado());
    QVERIFY(!wsfe.InformarSinMovimiento(12, caea.caea).aceptado());
    QVERIFY(!wsfe.InformarSinMovimiento(ptoVta, caea.caea).aceptado());
    // Past the deadline nothing more is taken under it.
    reloj(4, 9);
    QCOMPARE(informe(3, QStringLiteral("20270322")).estado, Estado::Rechazado);
    QVERIFY(!wsfe.InformarSinMovimiento(13, caea.caea).aceptado());
    QVERIFY(m_arca.fijarReloj({}));
}

#include "tst_fiscal_servicio.moc"
