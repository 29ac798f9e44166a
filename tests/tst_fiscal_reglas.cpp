// The electronic regime's rules and documents over plain values: the CUIT, the
// receiver's condition, letter, type and document, the requests checked against
// the published schema, the answers read, the login's signature and the QR read
// back from its image.
#include "AlicuotaIva.h"
#include "CmsSigner.h"
#include "CodigoQrFiscal.h"
#include "CondicionIvaReceptor.h"
#include "Cuit.h"
#include "DocumentoReceptor.h"
#include "ErrorFiscal.h"
#include "ImporteFiscal.h"
#include "LectorWsfe.h"
#include "LetraElectronica.h"
#include "MensajeWsaa.h"
#include "MensajeWsfe.h"
#include "PedidoTicketAcceso.h"
#include "QrMatrix.h"
#include "TestEnvironment.h"
#include "TipoComprobanteFiscal.h"
#include "XmlTree.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// The paths are absolute, built by joining a macro that must expand to a string literal, so
// xmllint finds the schemas whatever directory the test is started from.
const QString esquemaWsfe = QStringLiteral(FACTURACION_SOURCE_DIR "/tests/arca/wsfev1.xsd");
const QString esquemaWsaa = QStringLiteral(FACTURACION_SOURCE_DIR "/tests/arca/wsaa.xsd");

// Runs a tool of the system with a bound; its exit code, and its output in `salida`
// (with its errors after when it failed).
int Ejecutar(const QString &programa, const QStringList &argumentos, QByteArray *salida = nullptr,
             const QByteArray &entrada = QByteArray())
{
    // A result of -1 covers three cases that give no usable exit code: the tool did not start, it
    // ran past its time, or it crashed. Callers compare with 0, so each of them counts as a
    // failure. When the tool does not start or times out, `salida` keeps what it held before the
    // call.
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted(10000))
        return -1;
    p.write(entrada);
    // Closing the channel sends the end of input. xmllint is called with "-" and reads its
    // standard input up to that point, so without this it would wait until the 30 second limit and
    // be killed. Tools that are given no input simply see an empty one.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000)) {
        // The second wait gives the killed process up to 5 seconds to go away before the QProcess
        // object is destroyed.
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    // A crashed process can still report a number as its exit code, so the code is used only after
    // a normal exit.
    const int rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Errors are added only on failure, so on success `salida` is the tool's standard output
    // alone. The tests that compare a decoded QR or the verified content rely on this, since what
    // a tool remarks on its error channel would otherwise be mixed in.
    if (salida)
        *salida = p.readAllStandardOutput() + (rc == 0 ? QByteArray() : p.readAllStandardError());
    return rc;
}

// The first element inside the SOAP body, as a document of its own.
QByteArray ContenidoDelCuerpo(const QByteArray &envelope)
{
    // The schemas describe the messages of the operations and not the SOAP envelope around them,
    // so the content has to be cut out before it is validated. Tokens are copied from reader to
    // writer one by one, which carries over namespaces that the envelope declared. The writer
    // picks its own prefix for them, so text taken from the result cannot be assumed to use "ar:".
    QXmlStreamReader r(envelope);
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Depth counts open elements below Body. It is 0 before the first child, so white space there
    // is skipped, 1 inside that child, and back to 0 at the child's end tag, where the copy stops.
    // For a Body without children nothing is written and the result is empty.
    int profundidad = 0;
    bool enCuerpo = false;
    while (!r.atEnd()) {
        r.readNext();
        // The Body tag itself is not copied, since the loop goes on to the next token right after
        // finding it. The name is compared without its prefix, so both "soap:Body" and
        // "soapenv:Body" are recognised.
        if (!enCuerpo) {
            if (r.isStartElement() && r.name() == QLatin1String("Body"))
                enCuerpo = true;
            continue;
        }
        if (r.isStartElement())
            ++profundidad;
        // The write sits between the increment and the decrement on purpose: the start tag is
        // counted before it is written, and the end tag is written before it is discounted. Moving
        // either one would lose the outermost tag and leave the document unbalanced.
        if (profundidad > 0)
            w.writeCurrentToken(r);
        // The decrement happens only for end tags, because the && stops at the first condition for
        // any other token.
        if (r.isEndElement() && --profundidad == 0)
            break;
    }
    return out;
}

// Empty when xmllint finds the document valid against the schema; its words otherwise.
QString ErroresDeEsquema(const QByteArray &documento, const QString &esquema)
{
    // The document is piped in, so no temporary file is needed. On failure it is appended to the
    // tool's words, so that a failed check prints the XML it was judging next to the reason.
    QByteArray salida;
    const int rc =
        Ejecutar(QStringLiteral("xmllint"),
                 {QStringLiteral("--noout"), QStringLiteral("--schema"), esquema, QStringLiteral("-")},
                 &salida, documento);
    return rc == 0 ? QString() : QString::fromUtf8(salida) + QString::fromUtf8(documento);
}

// Credentials with fixed text, for building requests only. They hold characters such as "+" and
// "=" that must reach the envelope unchanged, which the "factura A" row checks for the token. The
// expiry is left unset.
TicketAcceso Ticket()
{
    TicketAcceso t;
    t.token = QStringLiteral("PD94bWwgdG9rZW4+");
    t.sign = QStringLiteral("c2lnbiA8Jj4=");
    return t;
}

// The base voucher that the other cases copy and alter. Amounts are whole cents and agree with
// each other: 1234.56 net at 21% is 259.2576, rounded to 259.26, and the two add up to 1493.82. A
// change to one of them means changing the rest, and also the texts expected in the rows that use
// this voucher.
SolicitudComprobante FacturaA()
{
    SolicitudComprobante s;
    s.ptoVta = 3;
    s.cbteTipo = TipoComprobanteFiscal::FacturaA;
    s.docTipo = DocumentoReceptor::Cuit;
    s.docNro = 30712345671;
    s.cbteNro = 42;
    s.cbteFch = QStringLiteral("20260302");
    s.impNeto = 123456;
    s.impIVA = 25926;
    s.impTotal = 149382;
    s.condicionIvaReceptorId = CondicionIvaReceptor::ResponsableInscripto;
    // One VAT entry: rate id 5, which is 21% in the table of alicuota_data, then its base and its
    // tax. With a single rate these equal impNeto and impIVA.
    s.iva = {{5, 123456, 25926}};
    return s;
}

// A FECAESolicitar answer in the service's form, with the detail given.
QByteArray RespuestaSolicitar(const QString &cabecera, const QString &detalle, const char *despues = "")
{
    // The caller supplies the inner XML already formed and nothing is escaped here. Header and
    // detail may be empty, as in the "solo errores" row, and `despues` holds the Events or Errors
    // blocks that follow the detail.
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soap:Body>"
                "<FECAESolicitarResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\"><FECAESolicitarResult>") +
            cabecera + detalle + QLatin1String(despues) +
            QStringLiteral("</FECAESolicitarResult></FECAESolicitarResponse></soap:Body></soap:Envelope>"))
        .toUtf8();
}

// The overall result of the batch, "A" or "R" in these tests. The other values are fixed and match
// FacturaA: point of sale 3, type 1, one voucher.
QString Cabecera(const char *resultado)
{
    return QStringLiteral(
               "<FeCabResp><Cuit>20123456786</Cuit><PtoVta>3</PtoVta><CbteTipo>1</CbteTipo>"
               "<FchProceso>20260302101500</FchProceso><CantReg>1</CantReg><Resultado>%1</Resultado>"
               "<Reproceso>N</Reproceso></FeCabResp>")
        .arg(QLatin1String(resultado));
}

// The detail answers for voucher 42 of FacturaA. An empty `cae` or `vto` still leaves its tag in
// place with no text, so a rejected voucher is read from an empty CAE element and not from an
// absent one. The four values are put in by a single arg call, so a "%" in the observations is not
// taken for a further marker.
QString Detalle(const char *resultado, const QString &observaciones, const char *cae, const char *vto)
{
    return QStringLiteral("<FeDetResp><FECAEDetResponse><Concepto>1</Concepto><DocTipo>80</DocTipo>"
                          "<DocNro>30712345671</DocNro><CbteDesde>42</CbteDesde><CbteHasta>42</CbteHasta>"
                          "<CbteFch>20260302</CbteFch><Resultado>%1</Resultado>%2<CAE>%3</CAE>"
                          "<CAEFchVto>%4</CAEFchVto></FECAEDetResponse></FeDetResp>")
        .arg(QLatin1String(resultado), observaciones, QLatin1String(cae), QLatin1String(vto));
}

// The code is written with the prefix "ns1:", while fallasDelIngreso expects the plain code back,
// so the reader has to drop the prefix. Neither value is escaped, so both must be free of "<" and
// "&".
QByteArray Falla(const QString &codigo, const QString &texto)
{
    return (QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><soapenv:Fault>"
                "<faultcode xmlns:ns1=\"http://xml.apache.org/axis/\">ns1:%1</faultcode>"
                "<faultstring>%2</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>")
                .arg(codigo, texto))
        .toUtf8();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in "_data"
// fills a table, and its partner then runs once for each row and fetches the columns by name. The
// class has no fields: cases share only the constants and builders above, so each one can be run
// alone. Parts of the suite run xmllint, openssl and zbarimg, which must be installed.
class TestFiscalReglas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cuit_data();
    void cuit();
    void categoria_data();
    void categoria();
    void tipoComprobante_data();
    void tipoComprobante();
    void documentoReceptor_data();
    void documentoReceptor();
    void alicuota_data();
    void alicuota();
    void importes_data();
    void importes();
    void pedidosSegunEsquema_data();
    void pedidosSegunEsquema();
    void esquemaRechazaOrdenAlterado();
    void autorizacionLeida_data();
    void autorizacionLeida();
    void respuestaQueNoEsLaDelServicio_data();
    void respuestaQueNoEsLaDelServicio();
    void consultaDevuelveLoEnviado();
    void ultimoYCondiciones();
    void ticketDeAcceso();
    void fallasDelIngreso_data();
    void fallasDelIngreso();
    void firmaCms();
    void firmaRechazaClaveExpuesta();
    void mensajesAlOperador();
    void qrPayload();
    void qrLeidoDeLaImagen();
};

void TestFiscalReglas::initTestCase()
{
    // A failure here makes Qt Test skip the remaining slots, so a wrong source path shows up once,
    // with the path, instead of as a schema error in many rows.
    QVERIFY2(QFile::exists(esquemaWsfe), qPrintable(esquemaWsfe));
}

void TestFiscalReglas::cuit_data()
{
    // The check digit weighs the first ten digits by 5 4 3 2 7 6 5 4 3 2 and takes 11 minus the
    // sum modulo 11. For 20-12345678 the sum is 148, the remainder 5 and the digit 6, so the same
    // number ending in 7 is the invalid row.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    QTest::newRow("con guiones") << QStringLiteral("20-12345678-6") << true;
    QTest::newRow("sin guiones") << QStringLiteral("30712345671") << true;
    // The weighted sum is 10 + 12 = 22, which leaves remainder 0. Eleven minus 0 is 11, which is
    // written as digit 0.
    QTest::newRow("resto 11 da digito 0") << QStringLiteral("20000000060") << true;
    QTest::newRow("digito equivocado") << QStringLiteral("20123456787") << false;
    // The weighted sum is 10 + 2 = 12, which leaves remainder 1. Eleven minus 1 is 10, which does
    // not fit in one digit, so this prefix has no valid number and the final 9 must not be
    // accepted in its place.
    QTest::newRow("resto 10 no tiene digito") << QStringLiteral("20000000019") << false;
    QTest::newRow("diez digitos") << QStringLiteral("2012345678") << false;
    QTest::newRow("doce digitos") << QStringLiteral("201234567860") << false;
    QTest::newRow("letras") << QStringLiteral("20-1234567A-6") << false;
    QTest::newRow("vacio") << QStringLiteral("") << false;
}

void TestFiscalReglas::cuit()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(Cuit::Valido(texto), valido);
    // The two functions must agree: the text of the refusal is empty exactly when the number is
    // valid, so a caller may use either one as the test.
    QCOMPARE(Cuit::Rechazo(texto).isEmpty(), valido);
    // The length is checked only for valid input. With hyphens or without, the normal form is the
    // eleven bare digits.
    if (valido)
        QCOMPARE(Cuit::Normalizar(texto).size(), 11);
}

void TestFiscalReglas::categoria_data()
{
    QTest::addColumn<int>("categoria");
    QTest::addColumn<int>("condicion");
    QTest::addColumn<QChar>("letra");
    // Columns are the customer's category, the condition id sent to the service and the letter.
    // Categories 1 and 5 receive letter A, the rest B. A condition of 0 in this table means that
    // none exists, as for category 2.
    QTest::newRow("Inscripto") << 1 << 1 << QChar(u'A');
    QTest::newRow("No Inscripto") << 2 << 0 << QChar(u'B');
    QTest::newRow("Consumidor Final") << 3 << 5 << QChar(u'B');
    QTest::newRow("Exento") << 4 << 4 << QChar(u'B');
    QTest::newRow("Monotributo recibe A") << 5 << 6 << QChar(u'A');
}

void TestFiscalReglas::categoria()
{
    QFETCH(int, categoria);
    QFETCH(int, condicion);
    QFETCH(QChar, letra);
    // value_or(0) turns an empty optional into the 0 used by the table, so a single comparison
    // covers both mapped and unmapped categories.
    QCOMPARE(CondicionIvaReceptor::DeCategoria(categoria).value_or(0), condicion);
    QCOMPARE(LetraElectronica::Caracter(LetraElectronica::DeCategoria(categoria)), letra);
    const QString rechazo = CondicionIvaReceptor::Rechazo(categoria);
    // The refusal goes with the condition and not with the letter: category 2 still maps to letter
    // B, yet it is refused because it has no condition to report.
    QCOMPARE(rechazo.isEmpty(), condicion != 0);
    if (categoria == 2)
        QVERIFY2(rechazo.contains(QLatin1String("Actualice la categoria")), qPrintable(rechazo));
}

void TestFiscalReglas::tipoComprobante_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("letra");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("nombre");
    // Columns are the internal type, the letter (1 for A, 2 for B), the service's code and its
    // name. Within these rows the code for B is the one for A plus 5: a credit note is 3 for A and
    // 8 for B, a receipt 4 and 9.
    QTest::newRow("Factura A") << 1 << 1 << 1 << QStringLiteral("Factura A");
    QTest::newRow("ND A") << 2 << 1 << 2 << QStringLiteral("Nota de Debito A");
    QTest::newRow("NC A") << 3 << 1 << 3 << QStringLiteral("Nota de Credito A");
    QTest::newRow("Factura B") << 1 << 2 << 6 << QStringLiteral("Factura B");
    QTest::newRow("ND B") << 2 << 2 << 7 << QStringLiteral("Nota de Debito B");
    QTest::newRow("NC B") << 3 << 2 << 8 << QStringLiteral("Nota de Credito B");
    QTest::newRow("Recibo A") << 4 << 1 << 4 << QStringLiteral("Recibo A");
    QTest::newRow("Recibo B") << 4 << 2 << 9 << QStringLiteral("Recibo B");
    QTest::newRow("tipo desconocido") << 5 << 1 << 0 << QStringLiteral("");
}

void TestFiscalReglas::tipoComprobante()
{
    QFETCH(int, tipo);
    QFETCH(int, letra);
    QFETCH(int, codigo);
    QFETCH(QString, nombre);
    QCOMPARE(TipoComprobanteFiscal::Codigo(tipo, letra).value_or(0), codigo);
    // An unknown type has no code, so there is nothing to map back and the reverse checks are
    // skipped for that row.
    if (codigo == 0)
        return;
    // The way back must be exact: code 8 has to give type 3 and letter 2 again. Code that receives
    // only the service's number depends on this to know what it is dealing with.
    QCOMPARE(TipoComprobanteFiscal::TipoDeCodigo(codigo), tipo);
    QCOMPARE(TipoComprobanteFiscal::LetraDeCodigo(codigo), letra);
    // Only debit and credit notes count as notes. A receipt, type 4, does not.
    QCOMPARE(TipoComprobanteFiscal::EsNota(codigo), tipo == 2 || tipo == 3);
    QCOMPARE(TipoComprobanteFiscal::Nombre(codigo), nombre);
}

void TestFiscalReglas::documentoReceptor_data()
{
    QTest::addColumn<int>("categoria");
    QTest::addColumn<QString>("documento");
    // Qt Test compares the type of each value with its column when the row is built, and stops on
    // a mismatch. This is why plain numbers are wrapped in qint64 in the rows below.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("docTipo");
    QTest::addColumn<qint64>("docNro");
    // Taken from the class itself, so the rows on either side of the limit stay right if the
    // default amount changes.
    const qint64 umbral = DocumentoReceptor::UmbralIdentificacionCentavos;
    QTest::newRow("A por CUIT") << 1 << QStringLiteral("30-71234567-1") << qint64(100) << 80
                                << qint64(30712345671);
    // A refusal is shown by document type 0 and number 0. Letter A categories need a valid CUIT
    // whatever the amount: here the sale is just 1.00 and is still refused.
    QTest::newRow("A con CUIT invalido")
        << 1 << QStringLiteral("30-71234567-2") << qint64(100) << 0 << qint64(0);
    QTest::newRow("Monotributo sin CUIT") << 5 << QStringLiteral("") << qint64(100) << 0 << qint64(0);
    QTest::newRow("Exento por CUIT") << 4 << QStringLiteral("20123456786") << qint64(100) << 80
                                     << qint64(20123456786);
    QTest::newRow("No Inscripto rechazado")
        << 2 << QStringLiteral("20123456786") << qint64(100) << 0 << qint64(0);
    // One cent below the limit a final consumer may stay unnamed and is sent as type 99 with
    // number 0. At exactly the limit, two rows further on, the same sale is refused, so the limit
    // itself already requires a document.
    QTest::newRow("CF anonimo bajo el umbral") << 3 << QStringLiteral("") << umbral - 1 << 99 << qint64(0);
    // A document made up of zeros counts as no document at all, and is not read as a CUIT with a
    // wrong check digit.
    QTest::newRow("CF con ceros es anonimo")
        << 3 << QStringLiteral("00-00000000-0") << qint64(100) << 99 << qint64(0);
    QTest::newRow("CF anonimo en el umbral") << 3 << QStringLiteral("") << umbral << 0 << qint64(0);
    // The dots are dropped and the eight digits left are taken as a DNI, type 96. Being
    // identified, the sale is accepted at the limit.
    QTest::newRow("CF por DNI en el umbral")
        << 3 << QStringLiteral("12.345.678") << umbral << 96 << qint64(12345678);
    QTest::newRow("CF por CUIT") << 3 << QStringLiteral("20-12345678-6") << qint64(100) << 80
                                 << qint64(20123456786);
    // A document that was entered but is wrong is refused even for a small sale. Falling back to
    // the anonymous type would hide a typing mistake; the next row asks the same for free text.
    QTest::newRow("CF con CUIT invalido")
        << 3 << QStringLiteral("20-12345678-7") << qint64(100) << 0 << qint64(0);
    QTest::newRow("CF con texto") << 3 << QStringLiteral("sin datos") << qint64(100) << 0 << qint64(0);
}

void TestFiscalReglas::documentoReceptor()
{
    QFETCH(int, categoria);
    QFETCH(QString, documento);
    QFETCH(qint64, total);
    QFETCH(int, docTipo);
    QFETCH(qint64, docNro);
    const DocumentoReceptor::Resultado r = DocumentoReceptor::Determinar(categoria, documento, total);
    QCOMPARE(r.docTipo, docTipo);
    QCOMPARE(r.docNro, docNro);
    // A result carries either a document type or a reason for refusal, not both and not neither.
    QCOMPARE(r.rechazo.isEmpty(), docTipo != 0);
    // The threshold is a setting: a lower one asks a smaller sale to be identified.
    if (docTipo == 99)
        QVERIFY(!DocumentoReceptor::Determinar(categoria, documento, total, total).rechazo.isEmpty());
}

void TestFiscalReglas::alicuota_data()
{
    QTest::addColumn<double>("tasa");
    QTest::addColumn<int>("id");
    // The ids do not follow the order of the rates: 5% is 8 while 21% is 5. They therefore have to
    // come from a table and cannot be computed. A rate outside the list gives an empty optional,
    // shown here as 0.
    QTest::newRow("0") << 0.0 << 3;
    QTest::newRow("2.5") << 2.5 << 9;
    QTest::newRow("5") << 5.0 << 8;
    QTest::newRow("10.5") << 10.5 << 4;
    QTest::newRow("21") << 21.0 << 5;
    QTest::newRow("27") << 27.0 << 6;
    QTest::newRow("19 no existe") << 19.0 << 0;
}

void TestFiscalReglas::alicuota()
{
    QFETCH(double, tasa);
    QFETCH(int, id);
    QCOMPARE(AlicuotaIva::Id(tasa).value_or(0), id);
}

void TestFiscalReglas::importes_data()
{
    QTest::addColumn<double>("importe");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cero") << 0.0 << QStringLiteral("0.00");
    QTest::newRow("centavos") << 0.05 << QStringLiteral("0.05");
    QTest::newRow("miles sin separador") << 1234567.8 << QStringLiteral("1234567.80");
    // This value times 100 is a hair above 435, so the conversion has to land on the nearest cent
    // and not keep the excess.
    QTest::newRow("redondeo del doble") << 4.3500000000000005 << QStringLiteral("4.35");
    // This is -50 cents. Dividing by 100 in whole numbers gives 0 and loses the sign, so the text
    // has to carry the minus on its own.
    QTest::newRow("negativo") << -0.5 << QStringLiteral("-0.50");
    // That is 999999999999999 cents, still below 2 to the 53rd power, so a double holds the count
    // exactly.
    QTest::newRow("grande") << 9999999999999.99 << QStringLiteral("9999999999999.99");
}

void TestFiscalReglas::importes()
{
    QFETCH(double, importe);
    QFETCH(QString, texto);
    // Under the comma locale the fixture sets: the documents keep the dot.
    const qint64 centavos = ImporteFiscal::Centavos(importe);
    // The text has two decimals and no thousands separator, and reading it back must give the same
    // cents.
    QCOMPARE(ImporteFiscal::Texto(centavos), texto);
    QCOMPARE(ImporteFiscal::Leer(texto), std::optional<qint64>(centavos));
    // Missing decimals are filled on the right: "121" is 12100 cents and "121.5" is 12150, not
    // 12105.
    QCOMPARE(ImporteFiscal::Leer(QStringLiteral("121")), std::optional<qint64>(12100));
    QCOMPARE(ImporteFiscal::Leer(QStringLiteral("121.5")), std::optional<qint64>(12150));
    // A comma is refused instead of being read as a decimal mark, and so is a third decimal:
    // "1.234" could be meant as a thousand, so guessing would change the amount.
    QVERIFY(!ImporteFiscal::Leer(QStringLiteral("121,50")));
    QVERIFY(!ImporteFiscal::Leer(QStringLiteral("1.234")));
}

void TestFiscalReglas::pedidosSegunEsquema_data()
{
    // Each row carries a built envelope, its SOAP action, and fragments that the envelope must
    // contain. The schema check covers the structure, while the fragments catch what a schema
    // cannot see, such as two numbers exchanged. A fragment that spans several tags also fixes
    // their order and that nothing stands between them.
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<QByteArray>("accion");
    QTest::addColumn<QByteArrayList>("contiene");
    const TicketAcceso t = Ticket();
    const qint64 cuit = 20123456786;

    const SoapRequest a = MensajeWsfe::SolicitarCae(t, cuit, FacturaA());
    QTest::newRow("factura A") << a.envelope << a.action
                               << QByteArrayList{
                                      "<ar:ImpTotal>1493.82</ar:ImpTotal>",
                                      "<ar:ImpNeto>1234.56</ar:ImpNeto>",
                                      "<ar:CondicionIVAReceptorId>1</ar:CondicionIVAReceptorId>",
                                      "<ar:Token>PD94bWwgdG9rZW4+</ar:Token>",
                                      "<ar:Cuit>20123456786</ar:Cuit>",
                                      "<ar:CbteDesde>42</ar:CbteDesde><ar:CbteHasta>42</ar:CbteHasta>"};

    // A note B for an unnamed final consumer: document type 99 goes together with number 0 and
    // with its own condition id, so the three are changed as a group. The amounts of FacturaA are
    // kept.
    SolicitudComprobante nc = FacturaA();
    nc.cbteTipo = TipoComprobanteFiscal::NotaCreditoB;
    nc.docTipo = DocumentoReceptor::SinIdentificar;
    nc.docNro = 0;
    nc.condicionIvaReceptorId = CondicionIvaReceptor::ConsumidorFinal;
    // The values are, in order, type, point of sale, number, CUIT and date, as the expected
    // fragment shows. Type, point of sale and number are all integers, so swapping two of them
    // would still compile.
    nc.cbtesAsoc = {{TipoComprobanteFiscal::FacturaB, 3, 17, cuit, QStringLiteral("20260301")}};
    const SoapRequest b = MensajeWsfe::SolicitarCae(t, cuit, nc);
    QTest::newRow("NC B con comprobante asociado")
        << b.envelope << b.action
        << QByteArrayList{"<ar:CbteAsoc><ar:Tipo>6</ar:Tipo><ar:PtoVta>3</ar:PtoVta><ar:Nro>17</ar:Nro>"
                          "<ar:Cuit>20123456786</ar:Cuit><ar:CbteFch>20260301</ar:CbteFch></ar:CbteAsoc>"};

    SolicitudComprobante nd = FacturaA();
    nd.cbteTipo = TipoComprobanteFiscal::NotaDebitoA;
    // A note may refer to a period instead of to a voucher. Here cbtesAsoc stays empty and only
    // the range of dates is sent.
    nd.periodoAsoc = {QStringLiteral("20260201"), QStringLiteral("20260228")};
    const SoapRequest c = MensajeWsfe::SolicitarCae(t, cuit, nd);
    QTest::newRow("ND A con periodo")
        << c.envelope << c.action << QByteArrayList{"<ar:PeriodoAsoc><ar:FchDesde>20260201</ar:FchDesde>"};

    SolicitudComprobante texto = FacturaA();
    // Not a real currency code. It puts the three characters "<", "&" and ">" into a text field to
    // show that the builder escapes them; left raw, they would break the envelope.
    texto.monId = QStringLiteral("P<&>");
    const SoapRequest d = MensajeWsfe::SolicitarCae(t, cuit, texto);
    QTest::newRow("texto escapado") << d.envelope << d.action
                                    << QByteArrayList{"<ar:MonId>P&lt;&amp;&gt;</ar:MonId>"};

    const SoapRequest dummy = MensajeWsfe::Dummy();
    QTest::newRow("FEDummy") << dummy.envelope << dummy.action << QByteArrayList{};
    const SoapRequest ultimo = MensajeWsfe::UltimoAutorizado(t, cuit, 3, 6);
    QTest::newRow("FECompUltimoAutorizado")
        << ultimo.envelope << ultimo.action
        << QByteArrayList{"<ar:PtoVta>3</ar:PtoVta><ar:CbteTipo>6</ar:CbteTipo>"};
    // The arguments go point of sale, type, number, while the message starts with type and number.
    // The three values differ (3, 1 and 42), so an exchange between them shows up in the fragment.
    const SoapRequest consulta = MensajeWsfe::Consultar(t, cuit, 3, 1, 42);
    QTest::newRow("FECompConsultar")
        << consulta.envelope << consulta.action
        << QByteArrayList{"<ar:FeCompConsReq><ar:CbteTipo>1</ar:CbteTipo><ar:CbteNro>42</ar:CbteNro>"};
    const SoapRequest condiciones = MensajeWsfe::CondicionesIvaReceptor(t, cuit, QStringLiteral("A"));
    QTest::newRow("FEParamGetCondicionIvaReceptor")
        << condiciones.envelope << condiciones.action << QByteArrayList{"<ar:ClaseCmp>A</ar:ClaseCmp>"};

    const SoapRequest caea = MensajeWsfe::CaeaSolicitar(t, cuit, 202701, 1);
    QTest::newRow("FECAEASolicitar") << caea.envelope << caea.action
                                     << QByteArrayList{
                                            "<ar:Periodo>202701</ar:Periodo><ar:Orden>1</ar:Orden>"};
    const SoapRequest consultaCaea = MensajeWsfe::CaeaConsultar(t, cuit, 202612, 2);
    QTest::newRow("FECAEAConsultar") << consultaCaea.envelope << consultaCaea.action
                                     << QByteArrayList{
                                            "<ar:Periodo>202612</ar:Periodo><ar:Orden>2</ar:Orden>"};
    // The report's detail is the authorization's, with the code and the time of issue after it.
    SolicitudComprobante informada = FacturaA();
    // The associated voucher has no CUIT (0) and no date (empty). The request must still pass the
    // schema with these two unset.
    informada.cbtesAsoc = {{TipoComprobanteFiscal::FacturaA, 3, 17, 0, QString()}};
    const SoapRequest informe = MensajeWsfe::CaeaInformar(
        t, cuit, informada, QStringLiteral("31234567890123"), QStringLiteral("20261218123000"));
    // The second fragment starts at the closing tag of Iva, so it proves that the code and the
    // time of issue come straight after the authorization's own fields and are the last ones in
    // the detail.
    QTest::newRow("FECAEARegInformativo")
        << informe.envelope << informe.action
        << QByteArrayList{
               "<ar:FeCAEARegInfReq><ar:FeCabReq><ar:CantReg>1</ar:CantReg><ar:PtoVta>3</ar:PtoVta>",
               "</ar:Iva><ar:CAEA>31234567890123</ar:CAEA><ar:CbteFchHsGen>20261218123000</"
               "ar:CbteFchHsGen></ar:FECAEADetRequest>"};
    const SoapRequest sinMovimiento =
        MensajeWsfe::CaeaSinMovimiento(t, cuit, 7, QStringLiteral("31234567890123"));
    QTest::newRow("FECAEASinMovimientoInformar")
        << sinMovimiento.envelope << sinMovimiento.action
        << QByteArrayList{"<ar:PtoVta>7</ar:PtoVta><ar:CAEA>31234567890123</ar:CAEA>"};
}

void TestFiscalReglas::pedidosSegunEsquema()
{
    QFETCH(QByteArray, envelope);
    QFETCH(QByteArray, accion);
    QFETCH(QByteArrayList, contiene);
    // The action is a web address in double quotes, so the text after the last slash still ends in
    // a quote, which chopped(1) removes. The line below puts the whole back together, so an action
    // with missing quotes or another address fails there.
    const QByteArray operacion = accion.mid(accion.lastIndexOf('/') + 1).chopped(1);
    QCOMPARE(accion, "\"http://ar.gov.afip.dif.FEV1/" + operacion + '"');
    const QByteArray contenido = ContenidoDelCuerpo(envelope);
    QVERIFY2(contenido.contains(operacion), envelope.constData());
    // The extracted content is validated, but the fragments are looked up in the envelope, because
    // copying the content can change the prefixes that the fragments spell out.
    const QString errores = ErroresDeEsquema(contenido, esquemaWsfe);
    QVERIFY2(errores.isEmpty(), qPrintable(errores));
    QVERIFY(envelope.contains("xmlns:ar=\"http://ar.gov.afip.dif.FEV1/\""));
    for (const QByteArray &parte : contiene)
        QVERIFY2(envelope.contains(parte), QByteArray(parte + '\n' + envelope).constData());
}

void TestFiscalReglas::esquemaRechazaOrdenAlterado()
{
    // The check above is only worth something if the validator sees the order.
    QByteArray contenido =
        ContenidoDelCuerpo(MensajeWsfe::SolicitarCae(Ticket(), 20123456786, FacturaA()).envelope);
    // The prefix is optional in the pattern because the extracted document may not use the one
    // from the envelope. Amounts hold no "<", so the pattern ends at its own closing tag.
    const QRegularExpression impNeto(QStringLiteral("<(\\w+:)?ImpNeto>[^<]*</(\\w+:)?ImpNeto>"));
    const QString texto = QString::fromUtf8(contenido);
    const QRegularExpressionMatch m = impNeto.match(texto);
    QVERIFY(m.hasMatch());
    QString alterado = texto;
    // The element is taken out first and then put back in front of ImpTotal. Positions found in
    // `texto` are still valid here because `alterado` is an equal copy until this call. The result
    // is well formed and has the same values, so order is the only thing left to object to.
    alterado.remove(m.capturedStart(), m.capturedLength());
    // The pattern ends in "ImpTotal>" right after the optional prefix, so it matches the opening
    // tag and neither the closing one nor a longer name that starts the same way. "\1" puts the
    // matched tag back after the moved element.
    alterado.replace(QRegularExpression(QStringLiteral("(<(\\w+:)?ImpTotal>)")),
                     m.captured(0) + QStringLiteral("\\1"));
    QVERIFY(!ErroresDeEsquema(alterado.toUtf8(), esquemaWsfe).isEmpty());
}

void TestFiscalReglas::autorizacionLeida_data()
{
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<bool>("autorizado");
    QTest::addColumn<QString>("cae");
    QTest::addColumn<QList<int>>("observaciones");
    QTest::addColumn<QList<int>>("errores");
    // An observation that comes with an approval. It must be reported to the caller without
    // turning the approval into a refusal.
    const QString obs10063 =
        QStringLiteral("<Observaciones><Obs><Code>10063</Code><Msg>Observacion informativa</Msg>"
                       "</Obs></Observaciones>");
    QTest::newRow("aprobado") << RespuestaSolicitar(Cabecera("A"),
                                                    Detalle("A", QString(), "76123456789012", "20260312"))
                              << true << QStringLiteral("76123456789012") << QList<int>{} << QList<int>{};
    // The event has code 1, but the row expects no errors: a notice from the service must not end
    // up among the errors.
    QTest::newRow("aprobado con observaciones")
        << RespuestaSolicitar(Cabecera("A"), Detalle("A", obs10063, "76123456789013", "20260312"),
                              "<Events><Evt><Code>1</Code><Msg>Aviso</Msg></Evt></Events>")
        << true << QStringLiteral("76123456789013") << QList<int>{10063} << QList<int>{};
    // Two observations, expected in the order they were sent. They belong to the voucher's detail,
    // whereas in the next row the reason is in the Errors block outside it, and the two lists have
    // to stay apart.
    QTest::newRow("rechazado con observaciones")
        << RespuestaSolicitar(
               Cabecera("R"),
               Detalle("R",
                       QStringLiteral("<Observaciones><Obs><Code>10242</Code><Msg>Condicion IVA receptor"
                                      "</Msg></Obs><Obs><Code>10246</Code><Msg>Obligatorio</Msg></Obs>"
                                      "</Observaciones>"),
                       "", ""))
        << false << QStringLiteral("") << QList<int>{10242, 10246} << QList<int>{};
    QTest::newRow("rechazado con errores")
        << RespuestaSolicitar(
               Cabecera("R"), Detalle("R", QString(), "", ""),
               "<Errors><Err><Code>10016</Code><Msg>El numero debe ser el siguiente</Msg></Err></Errors>")
        << false << QStringLiteral("") << QList<int>{} << QList<int>{10016};
    // No header and no detail, as when the service turns down the whole call. The reader must
    // return an answer that is not authorized and carries the error, instead of throwing for the
    // parts that are absent.
    QTest::newRow("solo errores") << RespuestaSolicitar(
                                         QString(), QString(),
                                         "<Errors><Err><Code>600</Code><Msg>Token</Msg></Err></Errors>")
                                  << false << QStringLiteral("") << QList<int>{} << QList<int>{600};
}

void TestFiscalReglas::autorizacionLeida()
{
    QFETCH(QByteArray, respuesta);
    QFETCH(bool, autorizado);
    QFETCH(QString, cae);
    QFETCH(QList<int>, observaciones);
    QFETCH(QList<int>, errores);
    // The sample is the service's own form.
    const QString esquema = ErroresDeEsquema(ContenidoDelCuerpo(respuesta), esquemaWsfe);
    // The samples are written by hand, so each one is validated first. Otherwise the reader could
    // be made to agree with a form that the service's schema does not allow.
    QVERIFY2(esquema.isEmpty(), qPrintable(esquema));
    const RespuestaCae r = LectorWsfe::SolicitarCae(respuesta);
    QCOMPARE(r.autorizado(), autorizado);
    QCOMPARE(r.cae, cae);
    // Only the codes are compared, gathered in the order received, so an entry that is lost,
    // repeated or moved makes the lists differ.
    QList<int> codigos;
    for (const MensajeServicio &m : r.observaciones)
        codigos.append(m.code);
    QCOMPARE(codigos, observaciones);
    codigos.clear();
    for (const MensajeServicio &m : r.errores)
        codigos.append(m.code);
    QCOMPARE(codigos, errores);
    // These fields have a meaning only for an authorized voucher: the refused rows have an empty
    // expiry, and the last row has no detail at all.
    if (autorizado) {
        QCOMPARE(r.caeFchVto, QStringLiteral("20260312"));
        QCOMPARE(r.cbteDesde, 42);
        QCOMPARE(r.docNro, 30712345671);
    }
}

void TestFiscalReglas::respuestaQueNoEsLaDelServicio_data()
{
    QTest::addColumn<QByteArray>("respuesta");
    QTest::addColumn<int>("tipo");
    const int ilegible = int(ErrorFiscal::Tipo::RespuestaIlegible);
    // The first 200 bytes end inside the opening tag of FECAESolicitarResponse, so the text stops
    // before any result and cannot be parsed to its end.
    QTest::newRow("XML cortado")
        << RespuestaSolicitar(Cabecera("A"), Detalle("A", QString(), "1", "2")).left(200) << ilegible;
    // This page happens to be well-formed XML, so the parser accepts it. It has to be refused
    // because it does not contain the expected answer.
    QTest::newRow("pagina HTML") << QByteArray("<html><body>Service Unavailable</body></html>") << ilegible;
    // The answer says approved but brings no code, so it contradicts itself. It is classed as
    // unreadable, a type that mensajesAlOperador expects to be uncertain, and so it is neither a
    // success nor a plain refusal.
    QTest::newRow("aprobado sin CAE")
        << RespuestaSolicitar(Cabecera("A"), Detalle("A", QString(), "", "")) << ilegible;
    QTest::newRow("otra operacion")
        << QByteArray("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                      "<soap:Body><FEDummyResponse/></soap:Body></soap:Envelope>")
        << ilegible;
    // A SOAP fault is a readable statement from the service, so it has its own type and is kept
    // apart from the unreadable answers above.
    QTest::newRow("falla SOAP") << Falla(QStringLiteral("Server"), QStringLiteral("Error interno"))
                                << int(ErrorFiscal::Tipo::FallaServicio);
}

void TestFiscalReglas::respuestaQueNoEsLaDelServicio()
{
    QFETCH(QByteArray, respuesta);
    QFETCH(int, tipo);
    try {
        LectorWsfe::SolicitarCae(respuesta);
        QFAIL("read as an answer");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(int(e.tipo()), tipo);
        // The message opens with the step that failed, so the operator knows which operation it
        // was whatever the cause.
        QVERIFY(e.mensaje().startsWith(QLatin1String("Autorizacion del comprobante en ARCA: ")));
    }
}

void TestFiscalReglas::consultaDevuelveLoEnviado()
{
    // The service answers a consult with the request's own fields: read back, they
    // equal what was sent, which is how an uncertain voucher is recognised.
    SolicitudComprobante enviado = FacturaA();
    // An associated voucher with no CUIT and no date. Reading the answer must give back these same
    // unset values, or the comparison with what was sent would fail.
    enviado.cbtesAsoc = {{TipoComprobanteFiscal::FacturaA, 3, 41, 0, QString()}};
    const QByteArray pedido =
        ContenidoDelCuerpo(MensajeWsfe::SolicitarCae(Ticket(), 20123456786, enviado).envelope);
    // The text is split at "FECAEDetRequest>", which ends both the opening and the closing tag.
    // Piece 1 is what lies between them, plus the start of the closing tag, "</" and its prefix,
    // which the next line cuts off at the last "<".
    const QString detalle = QString::fromUtf8(pedido).section(QStringLiteral("FECAEDetRequest>"), 1, 1);
    QString campos = detalle.left(detalle.lastIndexOf(QLatin1Char('<')));
    // Prefixes are dropped from opening and closing tags because the answer declares the service's
    // namespace as the default one. With the old prefixes kept, which nothing in the answer
    // declares, it would not parse.
    campos.replace(QRegularExpression(QStringLiteral("<(/?)\\w+:")), QStringLiteral("<\\1"));
    // Point of sale and type are added at the end because in a request they travel in the header
    // and not in the detail copied here. They have to match FacturaA, 3 and 1, for the comparison
    // below to hold.
    const QByteArray respuesta =
        (QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
             "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
             "<FECompConsultarResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\"><FECompConsultarResult>"
             "<ResultGet>") +
         campos +
         QStringLiteral(
             "<Resultado>A</Resultado><CodAutorizacion>76123456789012</CodAutorizacion>"
             "<EmisionTipo>CAE</EmisionTipo><FchVto>20260312</FchVto><FchProceso>20260302101500</FchProceso>"
             "<PtoVta>3</PtoVta><CbteTipo>1</CbteTipo></ResultGet></FECompConsultarResult>"
             "</FECompConsultarResponse></soap:Body></soap:Envelope>"))
            .toUtf8();
    const QString esquema = ErroresDeEsquema(ContenidoDelCuerpo(respuesta), esquemaWsfe);
    QVERIFY2(esquema.isEmpty(), qPrintable(esquema));
    const ComprobanteConsultado c = LectorWsfe::Consultar(respuesta);
    QVERIFY(c.existe);
    // The whole structure is compared, so a field that the builder writes and the reader
    // overlooks, or the reverse, makes this fail. A new field in the request has to be handled on
    // both sides.
    QCOMPARE(c.comprobante, enviado);
    QCOMPARE(c.codAutorizacion, QStringLiteral("76123456789012"));
    QCOMPARE(c.fchVto, QStringLiteral("20260312"));

    const QByteArray sinDatos =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<FECompConsultarResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\"><FECompConsultarResult><Errors><Err>"
        "<Code>602</Code><Msg>No existen datos en nuestros registros para los parametros "
        "ingresados.</Msg></Err>"
        "</Errors></FECompConsultarResult></FECompConsultarResponse></soap:Body></soap:Envelope>";
    // "No data" is a normal outcome of a consult: it means that the voucher is not registered. The
    // reader reports it with `existe` false and keeps the error, without throwing, so the caller
    // can tell it from a failed consult.
    const ComprobanteConsultado vacio = LectorWsfe::Consultar(sinDatos);
    QVERIFY(!vacio.existe);
    // value(0) gives a default entry when the list is empty, so a missing error shows as a failed
    // comparison and not as an access out of range.
    QCOMPARE(vacio.errores.value(0).code, LectorWsfe::CodigoSinDatos);
}

void TestFiscalReglas::ultimoYCondiciones()
{
    const QByteArray ultimo =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<FECompUltimoAutorizadoResponse "
        "xmlns=\"http://ar.gov.afip.dif.FEV1/\"><FECompUltimoAutorizadoResult>"
        "<PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><CbteNro>1041</CbteNro></FECompUltimoAutorizadoResult>"
        "</FECompUltimoAutorizadoResponse></soap:Body></soap:Envelope>";
    QVERIFY(ErroresDeEsquema(ContenidoDelCuerpo(ultimo), esquemaWsfe).isEmpty());
    const UltimoComprobante u = LectorWsfe::UltimoAutorizadoDe(ultimo);
    // The last number used comes back as it is, 1041. Adding one for the next voucher is left to
    // the caller.
    QCOMPARE(u.cbteNro, 1041);
    QCOMPARE(u.cbteTipo, 6);

    const QByteArray condiciones =
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<FEParamGetCondicionIvaReceptorResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\">"
        "<FEParamGetCondicionIvaReceptorResult><ResultGet>"
        "<CondicionIvaReceptor><Id>1</Id><Desc>IVA Responsable Inscripto</Desc><Cmp_Clase>A/M/C</Cmp_Clase>"
        "</CondicionIvaReceptor><CondicionIvaReceptor><Id>6</Id><Desc>Responsable Monotributo</Desc>"
        "<Cmp_Clase>A/M/C</Cmp_Clase></CondicionIvaReceptor></ResultGet></"
        "FEParamGetCondicionIvaReceptorResult>"
        "</FEParamGetCondicionIvaReceptorResponse></soap:Body></soap:Envelope>";
    QVERIFY(ErroresDeEsquema(ContenidoDelCuerpo(condiciones), esquemaWsfe).isEmpty());
    const QList<CondicionIva> lista = LectorWsfe::CondicionesIvaReceptor(condiciones);
    QCOMPARE(lista.size(), 2);
    // The second entry is the one inspected, which shows that the reader goes past the first and
    // keeps the order.
    QCOMPARE(lista.at(1).id, 6);
    QCOMPARE(lista.at(1).cmpClase, QStringLiteral("A/M/C"));

    QByteArray conErrores = condiciones;
    // The errors are placed in front of a list that is still complete. The reader must throw all
    // the same, since a list that comes with errors is not to be used. The search text is the
    // opening tag, which occurs once.
    conErrores.replace(QByteArray("<ResultGet>"),
                       "<Errors><Err><Code>600</Code><Msg>ValidacionDeToken: sin CUIT</Msg>"
                       "</Err></Errors><ResultGet>");
    try {
        LectorWsfe::CondicionesIvaReceptor(conErrores);
        QFAIL("errors read as a list");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(e.tipo(), ErrorFiscal::Tipo::Rechazo);
        QCOMPARE(e.codigo(), QStringLiteral("600"));
        // Code and text are joined in the form "[600] text", so the operator sees the service's
        // own words.
        QVERIFY2(e.mensaje().contains(QLatin1String("[600] ValidacionDeToken: sin CUIT")),
                 qPrintable(e.mensaje()));
    }
}

void TestFiscalReglas::ticketDeAcceso()
{
    // A fixed moment with its own offset of three hours behind UTC, so the expected texts do not
    // depend on the clock or the time zone of the machine.
    const QDateTime ahora(QDate(2026, 3, 2), QTime(10, 0, 0), QTimeZone(-3 * 3600));
    const QByteArray pedido = PedidoTicketAcceso::Xml(QStringLiteral("wsfe"), ahora);
    const std::optional<XmlTree> arbol = XmlTree::Parse(pedido);
    QVERIFY(arbol);
    const XmlTree::Node &r = arbol->root();
    QCOMPARE(r.name, QStringLiteral("loginTicketRequest"));
    // The id is the moment in seconds, 1772456400 for this date, so two requests built within the
    // same second carry the same id.
    QCOMPARE(r.textAt(u"header/uniqueId"), QString::number(ahora.toSecsSinceEpoch()));
    // The request is dated ten minutes before the moment given and runs out ten minutes after it,
    // 09:50 to 10:10 here, which leaves room for a clock that differs a little from the service's.
    QCOMPARE(r.textAt(u"header/generationTime"), QStringLiteral("2026-03-02T09:50:00-03:00"));
    QCOMPARE(r.textAt(u"header/expirationTime"), QStringLiteral("2026-03-02T10:10:00-03:00"));
    QCOMPARE(r.textAt(u"service"), QStringLiteral("wsfe"));
    QVERIFY(pedido.contains("<loginTicketRequest version=\"1.0\">"));

    // The length is given because the data ends in a zero byte, which would otherwise be taken as
    // the end of the text. The four bytes become eight characters of base64, the last two of them
    // padding.
    const SoapRequest login = MensajeWsaa::LoginCms(QByteArray("\x30\x82\x01\x00", 4));
    const QString esquema = ErroresDeEsquema(ContenidoDelCuerpo(login.envelope), esquemaWsaa);
    QVERIFY2(esquema.isEmpty(), qPrintable(esquema));
    QVERIFY(login.envelope.contains("<wsaa:in0>MIIBAA==</wsaa:in0>"));

    // The ticket comes escaped inside the return, as a document of its own.
    const QString ticket = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><loginTicketResponse "
        "version=\"1.0\"><header>"
        "<source>CN=wsaahomo</source><destination>SERIALNUMBER=CUIT 20123456786</destination>"
        "<uniqueId>123</uniqueId><generationTime>2026-03-02T10:00:01.123-03:00</generationTime>"
        "<expirationTime>2026-03-02T22:00:01.123-03:00</expirationTime></header><credentials>"
        "<token>PD94bWwg&amp;dG9r</token><sign>c2lnbg==</sign></credentials></loginTicketResponse>");
    // The ticket ends up escaped twice where it holds an "&": "&amp;" in the token becomes
    // "&amp;amp;" on the wire. Reading the answer undoes one layer and parsing the ticket inside
    // it undoes the other, which leaves the bare "&" expected below.
    QString escapado = ticket.toHtmlEscaped();
    const QByteArray respuesta =
        (QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
             "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
             "<loginCmsResponse xmlns=\"http://wsaa.view.sua.dvadac.desein.afip.gov\"><loginCmsReturn>") +
         escapado + QStringLiteral("</loginCmsReturn></loginCmsResponse></soapenv:Body></soapenv:Envelope>"))
            .toUtf8();
    const TicketAcceso t = MensajeWsaa::LeerRespuesta(respuesta);
    QCOMPARE(t.token, QStringLiteral("PD94bWwg&dG9r"));
    QCOMPARE(t.sign, QStringLiteral("c2lnbg=="));
    // 22:00:01.123 at three hours behind UTC is 01:00:01.123 of the next day in UTC. The
    // milliseconds have to survive the reading.
    QCOMPARE(t.vencimiento, QDateTime(QDate(2026, 3, 3), QTime(1, 0, 1, 123), Qt::UTC));
    // The second argument is a margin in seconds. At 21:00 there are 3601 seconds left, more than
    // 600, so the ticket is still usable. At 21:55 there are 301 left: it has not run out, but it
    // is inside the margin and counts as no longer valid.
    QVERIFY(t.vigente(ahora.addSecs(11 * 3600), 600));
    QVERIFY(!t.vigente(ahora.addSecs(12 * 3600 - 300), 600));
}

void TestFiscalReglas::fallasDelIngreso_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("dice");
    // Columns are the fault's code, its text, the type of error it must become, and a phrase that
    // the message must hold. The type lets the program decide what to do, while the phrase tells
    // the operator what to look at.
    QTest::newRow("ticket vigente") << QStringLiteral("coe.alreadyAuthenticated")
                                    << QStringLiteral(
                                           "El CEE ya posee un TA valido para el acceso al WSN solicitado")
                                    << int(ErrorFiscal::Tipo::YaAutenticado)
                                    << QStringLiteral("ticket de acceso vigente");
    QTest::newRow("certificado vencido")
        << QStringLiteral("cms.cert.expired") << QStringLiteral("Certificado expirado")
        << int(ErrorFiscal::Tipo::CertificadoVencido) << QStringLiteral("certificado vencio");
    QTest::newRow("otro ambiente") << QStringLiteral("cms.cert.untrusted")
                                   << QStringLiteral("Certificado no emitido por AC de confianza")
                                   << int(ErrorFiscal::Tipo::CertificadoNoConfiable)
                                   << QStringLiteral("homologacion o produccion");
    QTest::newRow("reloj") << QStringLiteral("xml.generationTime.invalid")
                           << QStringLiteral("generationTime posee formato o dato invalido")
                           << int(ErrorFiscal::Tipo::RelojDesfasado)
                           << QStringLiteral("zona horaria de esta maquina");
    // A code without a meaning of its own still has to give a usable error: it falls back to the
    // general service fault and keeps the code and the text received.
    QTest::newRow("otra") << QStringLiteral("ns.unknown") << QStringLiteral("Algo fallo")
                          << int(ErrorFiscal::Tipo::FallaServicio) << QStringLiteral("no entrego el ticket");
}

void TestFiscalReglas::fallasDelIngreso()
{
    QFETCH(QString, codigo);
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    QFETCH(QString, dice);
    try {
        MensajeWsaa::LeerRespuesta(Falla(codigo, texto));
        QFAIL("a fault read as a ticket");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(int(e.tipo()), tipo);
        QCOMPARE(e.codigo(), codigo);
        const QString mensaje = e.mensaje();
        QVERIFY2(mensaje.startsWith(QLatin1String("Ingreso a ARCA (WSAA): ")), qPrintable(mensaje));
        QVERIFY2(mensaje.contains(dice), qPrintable(mensaje));
        // The service's own code and text follow the explanation in every row, so a case can be
        // traced even where the explanation is general.
        QVERIFY2(mensaje.contains(QLatin1Char('[') + codigo + QStringLiteral("]: ") + texto),
                 qPrintable(mensaje));
        // None of these faults is uncertain: the service did answer, and the answer was a refusal
        // of the login.
        QVERIFY(!e.incierto());
    }
}

void TestFiscalReglas::firmaCms()
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("c.crt"));
    const QString key = dir.filePath(QStringLiteral("c.key"));
    QByteArray salida;
    // Makes a throwaway certificate signed by itself and its key. "-nodes" leaves the key without
    // a password, as there is nobody to type one, and the two days of validity are what the expiry
    // check further down counts on.
    QCOMPARE(Ejecutar(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=prueba/serialNumber=CUIT 20123456786")},
                      &salida),
             0);
    // The signer refuses a key that any user can read, as firmaRechazaClaveExpuesta shows, so the
    // permissions are set here and not left to the defaults of the system.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);

    const QByteArray pedido = PedidoTicketAcceso::Xml(QStringLiteral("wsfe"), QDateTime::currentDateTime());
    const QByteArray cms = CmsSigner(cert, key).sign(pedido, QStringLiteral("Prueba"));
    QFile der(dir.filePath(QStringLiteral("pedido.der")));
    QVERIFY(der.open(QIODevice::WriteOnly));
    der.write(cms);
    // The file is closed before openssl opens it, so that everything still in the buffer has
    // reached the disk.
    der.close();
    // The content travels inside the signature, and the signature is the certificate's.
    QByteArray contenido;
    // An independent tool checks the signature. The certificate serves as its own authority
    // because it signed itself, and "-purpose any" keeps openssl from also requiring that it be
    // meant for signing mail.
    QCOMPARE(Ejecutar(QStringLiteral("openssl"),
                      {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-inform"),
                       QStringLiteral("DER"), QStringLiteral("-in"), der.fileName(),
                       QStringLiteral("-CAfile"), cert, QStringLiteral("-purpose"), QStringLiteral("any")},
                      &contenido),
             0);
    QVERIFY2(contenido.contains(pedido), contenido.constData());

    // The certificate lasts two days, so an expiry of more than one day from now holds with plenty
    // of room. A file that is not a certificate, such as the key, gives an invalid date and no
    // exception.
    QVERIFY(CmsSigner::expiry(cert) > QDateTime::currentDateTimeUtc().addDays(1));
    QVERIFY(!CmsSigner::expiry(key).isValid());

    // A key of another certificate is told, without the key's path.
    const QString otra = dir.filePath(QStringLiteral("otra.key"));
    QCOMPARE(Ejecutar(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                                  QStringLiteral("RSA"), QStringLiteral("-out"), otra}),
             0);
    // The same permissions as for the good key, so that the mismatch with the certificate is the
    // only reason left to refuse this one.
    QFile::setPermissions(otra, QFile::ReadOwner | QFile::WriteOwner);
    try {
        CmsSigner(cert, otra).sign(pedido, QStringLiteral("Prueba"));
        QFAIL("signed with a key of another certificate");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(e.tipo(), ErrorFiscal::Tipo::Configuracion);
        QVERIFY2(e.mensaje().contains(QLatin1String("no corresponde al certificado")),
                 qPrintable(e.mensaje()));
        // Messages reach the operator, so where the private key is kept must not appear in them.
        QVERIFY(!e.mensaje().contains(otra));
    }
}

void TestFiscalReglas::firmaRechazaClaveExpuesta()
{
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("c.crt"));
    const QString key = dir.filePath(QStringLiteral("c.key"));
    QCOMPARE(Ejecutar(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=prueba")}),
             0);
    // Certificate and key do belong together here; the one thing wrong is that others may read the
    // key. The expected phrase confirms that this was the reason for the refusal.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    try {
        CmsSigner(cert, key).sign("x", QStringLiteral("Prueba"));
        QFAIL("signed with a key anyone can read");
    } catch (const ErrorFiscal &e) {
        QCOMPARE(e.tipo(), ErrorFiscal::Tipo::Configuracion);
        QVERIFY2(e.mensaje().contains(QLatin1String("cualquier usuario")), qPrintable(e.mensaje()));
        QVERIFY(!e.mensaje().contains(key));
    }
}

void TestFiscalReglas::mensajesAlOperador()
{
    // The arguments are the type, the step, the explanation, the service's code and the service's
    // text. In this case the text already names its codes in brackets, so the message adds it
    // after "ARCA respondio:" without putting the code in front again.
    const ErrorFiscal rechazo(ErrorFiscal::Tipo::Rechazo,
                              QStringLiteral("Autorizacion del comprobante en ARCA"),
                              QStringLiteral("ARCA rechazo el comprobante"), QStringLiteral("10016"),
                              QStringLiteral("[10016] El numero no es el siguiente; [10048] Otro"));
    QCOMPARE(rechazo.mensaje(),
             QStringLiteral("Autorizacion del comprobante en ARCA: ARCA rechazo el comprobante. "
                            "ARCA respondio: [10016] El numero no es el siguiente; [10048] Otro."));
    QVERIFY(!rechazo.incierto());
    const ErrorFiscal http(ErrorFiscal::Tipo::ErrorHttp, QStringLiteral("Paso"),
                           QStringLiteral("error HTTP 500"), QStringLiteral("Server"),
                           QStringLiteral("Error interno"));
    // Here the text has no code of its own, so the message puts "[Server]" before it. The closing
    // period is added in both forms.
    QCOMPARE(http.mensaje(), QStringLiteral("Paso: error HTTP 500. ARCA respondio [Server]: Error interno."));
    // Uncertain means that the service may have processed the request although no clear answer was
    // read. After an HTTP error that cannot be ruled out, so the voucher has to be consulted
    // before it is sent again.
    QVERIFY(http.incierto());
    QCOMPARE(QString::fromUtf8(http.what()), http.mensaje());
    // A timeout, a lost connection and an unreadable answer all come after the request may have
    // arrived, so they are uncertain too. When no connection was made nothing was delivered, which
    // is why SinConexion is the exception.
    for (const auto tipo : {ErrorFiscal::Tipo::TiempoAgotado, ErrorFiscal::Tipo::ConexionPerdida,
                            ErrorFiscal::Tipo::RespuestaIlegible})
        QVERIFY(ErrorFiscal(tipo, QStringLiteral("p"), QStringLiteral("m")).incierto());
    QVERIFY(
        !ErrorFiscal(ErrorFiscal::Tipo::SinConexion, QStringLiteral("p"), QStringLiteral("m")).incierto());
}

void TestFiscalReglas::qrPayload()
{
    // Currency, rate and kind of code are not set here, yet they are expected in the JSON as
    // "PES", 1 and "E", so they come as defaults.
    DatosQr d;
    d.fecha = QDate(2026, 3, 2);
    d.cuit = 20123456786;
    d.ptoVta = 3;
    d.tipoCmp = 1;
    d.nroCmp = 42;
    d.importeCentavos = 149382;
    d.tipoDocRec = 80;
    d.nroDocRec = 30712345671;
    d.codAut = 76123456789012;
    // The comparison is byte for byte, so it fixes the order of the keys, the lack of spaces and
    // the form of each value: identifiers are numbers without quotes, and 149382 cents are written
    // as 1493.82.
    QCOMPARE(CodigoQrFiscal::Json(d),
             QByteArray("{\"ver\":1,\"fecha\":\"2026-03-02\",\"cuit\":20123456786,\"ptoVta\":3,\"tipoCmp\":1,"
                        "\"nroCmp\":42,\"importe\":1493.82,\"moneda\":\"PES\",\"ctz\":1,\"tipoDocRec\":80,"
                        "\"nroDocRec\":30712345671,\"tipoCodAut\":\"E\",\"codAut\":76123456789012}"));
    const QString url = CodigoQrFiscal::Url(d);
    QVERIFY(url.startsWith(QLatin1String("https://www.afip.gob.ar/fe/qr/?p=")));
    // Reading the address back must give the same data, and this is what lets the next test judge
    // an image by its content. A payload that cannot be decoded gives an empty optional.
    QCOMPARE(CodigoQrFiscal::Leer(url), std::optional<DatosQr>(d));
    QVERIFY(!CodigoQrFiscal::Leer(QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=no-es-base64!")));
}

void TestFiscalReglas::qrLeidoDeLaImagen()
{
    // Long values on purpose: a five digit point of sale, an eight digit number and fifteen digits
    // of cents make a longer text and therefore a denser symbol. The receiver is anonymous, type
    // 99, and its number keeps the default.
    DatosQr d;
    d.fecha = QDate(2026, 12, 31);
    d.cuit = 20123456786;
    d.ptoVta = 12345;
    d.tipoCmp = 8;
    d.nroCmp = 99999999;
    d.importeCentavos = 999999999999999;
    d.tipoDocRec = 99;
    d.codAut = 76123456789012;
    const QString url = CodigoQrFiscal::Url(d);
    const std::optional<QrMatrix> qr = QrMatrix::Encode(url.toUtf8());
    QVERIFY(qr);
    const QImage imagen = qr->toImage(4);
    // The image has four pixels per module and eight more modules across than the symbol, four on
    // each side, which is the blank margin that the QR standard asks for. A symbol of 21 modules
    // would measure (21 + 8) * 4 = 116 pixels.
    QCOMPARE(imagen.width(), (qr->size() + 8) * 4);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    QVERIFY(imagen.save(png));
    QByteArray leido;
    // A separate reader decodes the saved file, so a mistake shared by encoder and decoder would
    // not go unnoticed. "--raw" leaves out the name of the symbol type before the text and "-q"
    // the summary; the line break that remains is trimmed before comparing.
    QCOMPARE(
        Ejecutar(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), png}, &leido), 0);
    QCOMPARE(QString::fromUtf8(leido).trimmed(), url);
    QCOMPARE(CodigoQrFiscal::Leer(QString::fromUtf8(leido).trimmed()), std::optional<DatosQr>(d));
}

// Supplies the program's entry point for this class. The .moc file included after it holds the
// code generated for Q_OBJECT; since the class is declared in a .cpp and not in a header, the
// program would not link without that line.
FACTURACION_CORE_TEST_MAIN(TestFiscalReglas)
#include "tst_fiscal_reglas.moc"
