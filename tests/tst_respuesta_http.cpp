#include "RespuestaHttp.h"
#include "TestEnvironment.h"

#include <QTest>

// The answers of the services are read as their bytes arrive; every kind of answer is
// fed at once and one byte at a time, which is how a slow link splits it.
class TestRespuestaHttp : public QObject
{
    Q_OBJECT

private slots:
    void respuestas_data();
    void respuestas();
};

void TestRespuestaHttp::respuestas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The connection ends after the bytes.
    QTest::addColumn<bool>("seCierra");
    QTest::addColumn<bool>("completa");
    QTest::addColumn<bool>("ilegible");
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("cuerpo");
    QTest::addColumn<bool>("cerrar");

    const QByteArray sobre = "<soap:Envelope>ok</soap:Envelope>";
    QTest::newRow("por largo") << "HTTP/1.1 200 OK\r\nContent-Length: 33\r\n\r\n" + sobre << false << true
                               << false << 200 << sobre << false;
    QTest::newRow("por largo, nombres en otra caja")
        << "HTTP/1.1 200 OK\r\ncontent-LENGTH:33\r\nCONNECTION: Close\r\n\r\n" + sobre << false << true
        << false << 200 << sobre << true;
    QTest::newRow("falla SOAP con su cuerpo")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 7\r\n\r\n<fault>") << false
        << true << false << 500 << QByteArray("<fault>") << false;
    QTest::newRow("en partes, con extension y cola")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
               "5;nombre=valor\r\n<soap\r\n1c\r\n:Envelope>ok</soap:Envelope>\r\n0\r\nX-Cola: 1\r\n\r\n")
        << false << true << false << 200 << sobre << false;
    QTest::newRow("en partes, sin cola")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n0\r\n\r\n")
        << false << true << false << 200 << QByteArray("0123456789") << false;
    QTest::newRow("en partes, se corta antes del final")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nA\r\n0123456789\r\n") << true
        << false << false << 200 << QByteArray() << false;
    QTest::newRow("parte mal medida")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n0123456789\r\n0\r\n\r\n")
        << false << false << true << 200 << QByteArray() << false;
    QTest::newRow("tamanio de parte ilegible")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n") << false << false
        << true << 200 << QByteArray() << false;
    QTest::newRow("hasta el cierre") << "HTTP/1.0 200 OK\r\n\r\n" + sobre << true << true << false << 200
                                     << sobre << true;
    QTest::newRow("hasta el cierre que no llega")
        << "HTTP/1.1 200 OK\r\n\r\n" + sobre << false << false << false << 200 << QByteArray() << false;
    QTest::newRow("largo que no llega entero")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc") << true << false << false << 200
        << QByteArray() << false;
    QTest::newRow("100 Continue antes de la respuesta")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 33\r\n\r\n" + sobre << false
        << true << false << 200 << sobre << false;
    QTest::newRow("no es HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << false << false << true << 0
                                << QByteArray() << false;
    QTest::newRow("largo negativo") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nabc") << false
                                    << false << true << 200 << QByteArray() << false;
    QTest::newRow("204 sin cuerpo") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n")
                                    << false << true << false << 204 << QByteArray() << false;
}

void TestRespuestaHttp::respuestas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, seCierra);
    QFETCH(bool, completa);
    QFETCH(bool, ilegible);
    QFETCH(int, estado);
    QFETCH(QByteArray, cuerpo);
    QFETCH(bool, cerrar);

    for (const bool deAUno : {false, true}) {
        RespuestaHttp respuesta;
        if (deAUno) {
            for (const char byte : bytes)
                respuesta.recibir(QByteArray(1, byte));
        } else {
            respuesta.recibir(bytes);
        }
        if (seCierra)
            respuesta.terminar();
        QCOMPARE(respuesta.completa(), completa);
        QCOMPARE(respuesta.ilegible(), ilegible);
        if (!ilegible)
            QCOMPARE(respuesta.estado(), estado);
        if (completa) {
            QCOMPARE(respuesta.cerrar(), cerrar);
            QCOMPARE(respuesta.tomarCuerpo(), cuerpo);
        }
    }
}

FACTURACION_CORE_TEST_MAIN(TestRespuestaHttp)
#include "tst_respuesta_http.moc"
