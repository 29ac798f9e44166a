// Annulling and reissuing an invoice on the store itself: a reissue number refused,
// another station that changed the invoice or holds it or the counter, a wait that
// outlasts its bound, and, on the loopback server, the connection lost on the way.
// The database is read afterwards every time.
#include "AnulacionFacturas.h"
#include "Comprobante.h"
#include "DatabaseTestMain.h"
#include "ProxyDePrueba.h"
#include "ServidorDePrueba.h"
#include "TestDatabase.h"
#include "TmFacturacion.h"

#include <chrono>
#include <future>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The test data: invoices 0001-00000007 (key 1, three lines) and 0001-00000008 (key
// 2, one line) in force; the counter of A 0001 holds 41.
PedidoAnulacion anulacion(qint64 id)
{
    PedidoAnulacion p;
    p.idComprobante = id;
    return p;
}

// A reissue as A 0001-<numero>, proposed from the counter at `visto`.
PedidoAnulacion reemision(qint64 id, qint64 numero, qint64 visto = 41)
{
    PedidoAnulacion p = anulacion(id);
    p.operacion = PedidoAnulacion::AnulacionYReemision;
    p.letra = Comprobante::LetraA;
    p.sucursal = 1;
    p.numero = numero;
    p.contadorVisto = ContadorVisto{Comprobante::LetraA, 1, visto};
    return p;
}

// What an operation may change, a text per row.
QStringList estado(QSqlDatabase base)
{
    QStringList filas;
    QSqlQuery consulta(base);
    for (const char *sql :
         {"select IDCUENTASMOVIMIENTOS, NUMERO, CANCELADA from CUENTASMOVIMIENTOS order by 1",
          "select ID, IDCUENTASMOVIMIENTOS from ARTICULOSMOVIMIENTOS order by 1",
          "select ID, VALOR from CODIGOS order by 1",
          "select LETRA, SUCURSAL, NUMERO from NUMEROS_EMITIDOS order by 1, 2, 3"}) {
        if (!consulta.exec(QString::fromLatin1(sql)))
            filas << QStringLiteral("error: ") + QString::fromLatin1(sql);
        while (consulta.next()) {
            QStringList columnas;
            for (int i = 0; i < consulta.record().count(); ++i)
                columnas << consulta.value(i).toString();
            filas << columnas.join(QLatin1Char(' '));
        }
    }
    consulta.finish();
    base.commit();
    return filas;
}

// Another station: on a thread and a connection of its own it changes rows in a
// transaction, holds them until released (or `tras` passes), then commits or rolls back.
class OtraEstacion
{
public:
    OtraEstacion(const QString &ruta, const QString &sentencia, bool confirma,
                 std::chrono::milliseconds tras = 30s)
    {
        std::future<void> soltar = m_soltar.get_future();
        m_tomado = m_tomo.get_future();
        m_hilo = std::thread([this, ruta, sentencia, confirma, tras, soltar = std::move(soltar)] {
            const QString nombre = QStringLiteral("otra-estacion");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre);
                db.setDatabaseName(ruta);
                db.setUserName(QStringLiteral("SYSDBA"));
                const bool ok = db.open() && db.transaction();
                QSqlQuery q(db);
                m_tomo.set_value(ok && q.exec(sentencia));
                soltar.wait_for(tras);
                if (confirma)
                    db.commit();
                else
                    db.rollback();
                q = QSqlQuery();
                db.close();
            }
            QSqlDatabase::removeDatabase(nombre);
        });
    }
    ~OtraEstacion() { terminar(); }
    OtraEstacion(const OtraEstacion &) = delete;
    OtraEstacion &operator=(const OtraEstacion &) = delete;

    // Waits until the rows are held; false when the change failed.
    bool tomo() { return m_tomado.get(); }
    // Commits or rolls back now, and waits until it has.
    void terminar()
    {
        if (!m_hilo.joinable())
            return;
        m_soltar.set_value();
        m_hilo.join();
    }

private:
    std::promise<bool> m_tomo;
    std::future<bool> m_tomado;
    std::promise<void> m_soltar;
    std::thread m_hilo;
};

const QString AnularLaSiete =
    QStringLiteral("update CUENTASMOVIMIENTOS set CANCELADA = 11 where IDCUENTASMOVIMIENTOS = 1");

} // namespace

class TestAnulacionFacturas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numeroRechazado_data();
    void numeroRechazado();
    void otraEstacionCambioLaFactura_data();
    void otraEstacionCambioLaFactura();
    void esperaVencida_data();
    void esperaVencida();
    void conexionPerdida_data();
    void conexionPerdida();

private:
    int entero(const QString &sql) const { return m_db->scalar(sql).toInt(); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TmFacturacion> m_datos;
    // Started by the first test that needs it, for the rest of the run.
    std::unique_ptr<ServidorDePrueba> m_servidor;
};

void TestAnulacionFacturas::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_datos = m_db->connect();
    QVERIFY(m_datos->Base.isOpen());
}

void TestAnulacionFacturas::cleanup()
{
    m_datos.reset();
    m_db.reset();
}

// The reissue number is refused, and nothing at all is written, when another station
// issued since it was proposed, when it was issued before, and when it was not proposed
// and does not follow the counter; the next free number comes with the refusal.
void TestAnulacionFacturas::numeroRechazado_data()
{
    QTest::addColumn<qint64>("numero");
    QTest::addColumn<bool>("propuesto");    // from the counter's 41
    QTest::addColumn<bool>("otraEstacion"); // issued A 0001-00000042 meanwhile
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<qint64>("siguiente");
    QTest::newRow("otra estacion emitio el propuesto")
        << qint64(42) << true << true
        << "El numero A 0001-00000042 no se grabo: otra estacion emitio hasta el A 0001-00000042. Se "
           "propone el 0001-00000043."
        << qint64(43);
    QTest::newRow("otra estacion emitio, numero menor")
        << qint64(30) << true << true
        << "El numero A 0001-00000030 no se grabo: otra estacion emitio hasta el A 0001-00000042. Se "
           "propone el 0001-00000043."
        << qint64(43);
    QTest::newRow("ya emitido") << qint64(42) << false << true
                                << "El numero A 0001-00000042 ya fue emitido. Se propone el 0001-00000043."
                                << qint64(43);
    QTest::newRow("sin propuesta, por debajo del contador")
        << qint64(30) << false << false
        << "El numero A 0001-00000030 no se grabo: no sigue al ultimo emitido, el A 0001-00000041, y no fue "
           "propuesto en esta ventana. Se propone el 0001-00000042."
        << qint64(42);
}

void TestAnulacionFacturas::numeroRechazado()
{
    QFETCH(qint64, numero);
    QFETCH(bool, propuesto);
    QFETCH(bool, otraEstacion);
    QFETCH(QString, mensaje);
    QFETCH(qint64, siguiente);
    if (otraEstacion) {
        const std::unique_ptr<TmFacturacion> otra = m_db->connect();
        QVERIFY(AnulacionFacturas(*otra).Grabar(reemision(2, 42)).reemision);
        mFacturacion = m_datos.get();
    }
    PedidoAnulacion pedido = reemision(1, numero);
    if (!propuesto)
        pedido.contadorVisto.reset();
    const QStringList antes = estado(m_db->side());
    AnulacionFacturas anulaciones(*m_datos);
    const ResultadoAnulacion rechazo = anulaciones.Grabar(pedido);
    QVERIFY2(!rechazo.grabado, "the reissue was stored");
    QVERIFY(!rechazo.reemision);
    QCOMPARE(rechazo.mensaje, mensaje);
    QCOMPARE(rechazo.numeroSiguiente, siguiente);
    // Proposing it again is what the window does: it is stored.
    pedido.numero = rechazo.numeroSiguiente;
    pedido.contadorVisto = rechazo.contador;
    QCOMPARE(estado(m_db->side()), antes);
    QVERIFY(!m_datos->Base.inTransaction());

    const ResultadoAnulacion hecho = anulaciones.Grabar(pedido);
    QVERIFY(hecho.grabado);
    const std::optional<Reemision> &r = hecho.reemision;
    QVERIFY(r);
    QCOMPARE(r->numeroConLetra, Comprobante::NumeroConLetra(Comprobante::LetraA, 1, siguiente));
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), int(siguiente));
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        AnulacionFacturas::Anulada);
    QCOMPARE(
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                   .arg(r->idComprobante)),
        3);
}

// Another station annulled the invoice after this list was read, before "Confirma" or
// while it waited for the row: neither annulled again nor reissued. When that station
// rolled back instead, the wait ends and the operation goes through.
void TestAnulacionFacturas::otraEstacionCambioLaFactura_data()
{
    QTest::addColumn<bool>("reemite");
    QTest::addColumn<bool>("mientras"); // the other station holds the row while this one saves
    QTest::addColumn<bool>("confirma"); // and then commits
    QTest::newRow("anulada antes") << false << false << true;
    QTest::newRow("anulada antes, reemision") << true << false << true;
    QTest::newRow("anulada mientras espera") << false << true << true;
    QTest::newRow("anulada mientras espera, reemision") << true << true << true;
    QTest::newRow("la otra se arrepiente") << false << true << false;
    QTest::newRow("la otra se arrepiente, reemision") << true << true << false;
}

void TestAnulacionFacturas::otraEstacionCambioLaFactura()
{
    QFETCH(bool, reemite);
    QFETCH(bool, mientras);
    QFETCH(bool, confirma);
    const QStringList antes = estado(m_db->side());
    OtraEstacion otra(m_db->path(), AnularLaSiete, confirma, mientras ? 400ms : 0ms);
    QVERIFY(otra.tomo());
    if (!mientras)
        otra.terminar();
    AnulacionFacturas anulaciones(*m_datos);
    const PedidoAnulacion pedido = reemite ? reemision(1, 42) : anulacion(1);
    try {
        const ResultadoAnulacion r = anulaciones.Grabar(pedido);
        QVERIFY2(!confirma, "annulled twice");
        QVERIFY(r.grabado);
        QCOMPARE(r.reemision.has_value(), reemite);
    } catch (const ErrorGrabacion &error) {
        QVERIFY2(confirma, qPrintable(error.texto()));
        QCOMPARE(error.paso(), PasoGrabacion::Vigente);
        QCOMPARE(error.texto(), QStringLiteral("La factura ya no esta vigente"));
    }
    otra.terminar();
    QVERIFY(!m_datos->Base.inTransaction());
    const int lineas =
        entero(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1"));
    if (confirma) {
        // Only the other station's mark: its lines, the counter and the numbers as they were.
        QStringList esperado = antes;
        esperado.replace(0, QStringLiteral("1 0001-00000007 11"));
        QCOMPARE(estado(m_db->side()), esperado);
    } else {
        QCOMPARE(
            entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
            AnulacionFacturas::Anulada);
        QCOMPARE(lineas, 0);
        QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), reemite ? 42 : 41);
    }
    // Nothing stays locked: the same store annuls the other invoice.
    QVERIFY(!anulaciones.Grabar(anulacion(2)).reemision);
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 2")),
        AnulacionFacturas::Anulada);
}

// Another station holds the invoice or the counter longer than a statement may wait:
// the step fails in Spanish within the bound, nothing is written, and once that
// station lets go the same operation goes through.
void TestAnulacionFacturas::esperaVencida_data()
{
    QTest::addColumn<QString>("retenido");
    QTest::addColumn<bool>("reemite");
    QTest::addColumn<QString>("texto");
    const QString factura =
        QStringLiteral("update CUENTASMOVIMIENTOS set OBSERVACIONES = 'otra' where IDCUENTASMOVIMIENTOS = 1");
    const QString enLaFactura = QStringLiteral(
        "Error al Grabar Anulacion\nLa base de datos no respondio en 1 segundos: otra estacion esta "
        "usando estos datos; intente de nuevo");
    QTest::newRow("la factura, al anular") << factura << false << enLaFactura;
    QTest::newRow("la factura, al reemitir") << factura << true << enLaFactura;
    QTest::newRow("el contador, al reemitir")
        << "update CODIGOS set VALOR = 41 where ID = 101" << true
        << QStringLiteral(
               "Error al Grabar NroFactura\nOtra estacion esta grabando en esta sucursal; intente de "
               "nuevo.");
}

void TestAnulacionFacturas::esperaVencida()
{
    QFETCH(QString, retenido);
    QFETCH(bool, reemite);
    QFETCH(QString, texto);
    m_datos->Base.setWaitLimit(300ms);
    const QStringList antes = estado(m_db->side());
    const PedidoAnulacion pedido = reemite ? reemision(1, 42) : anulacion(1);
    AnulacionFacturas anulaciones(*m_datos);
    {
        OtraEstacion otra(m_db->path(), retenido, false);
        QVERIFY(otra.tomo());
        try {
            anulaciones.Grabar(pedido);
            QFAIL("it did not wait for the other station");
        } catch (const ErrorGrabacion &error) {
            QCOMPARE(error.texto(), texto);
        }
        QVERIFY(!m_datos->Base.inTransaction());
    }
    QCOMPARE(estado(m_db->side()), antes);

    QCOMPARE(anulaciones.Grabar(pedido).reemision.has_value(), reemite);
    QCOMPARE(
        entero(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = 1")),
        AnulacionFacturas::Anulada);
    QCOMPARE(entero(QStringLiteral("select VALOR from CODIGOS where ID = 101")), reemite ? 42 : 41);
}

// On the loopback server, through a relay: the connection cut before "Confirma"
// fails the step and writes nothing; a commit whose answer is lost is looked for and
// found stored, once; when the server cannot be reached either, the operation is in
// doubt until it can, and then found stored. Each case reissues an invoice of its own.
void TestAnulacionFacturas::conexionPerdida_data()
{
    QTest::addColumn<int>("falla");
    QTest::newRow("conexion cortada antes") << 0;
    QTest::newRow("respuesta del commit perdida") << 1;
    QTest::newRow("respuesta perdida, servidor inalcanzable") << 2;
}

void TestAnulacionFacturas::conexionPerdida()
{
    QFETCH(int, falla);
    if (!ServidorDePrueba::instalado())
        QSKIP("Firebird's server (package firebird3.0-server) is not installed");
    if (!m_servidor) {
        m_servidor = std::make_unique<ServidorDePrueba>();
        QString salida;
        QVERIFY2(m_servidor->iniciar(&salida), qPrintable(salida));
    }
    ServidorDePrueba &servidor = *m_servidor;
    const auto valor = [&servidor](const QString &sql) { return servidor.escalar(sql).toLongLong(); };

    // An invoice of this case, with one line, and the next number of A 0001.
    const qint64 id = valor(QStringLiteral("select gen_id(G_CUENTASMOVIMIENTOS, 1) from RDB$DATABASE"));
    const qint64 linea = valor(QStringLiteral("select gen_id(G_ARTICULOSMOVIMIENTOS, 1) from RDB$DATABASE"));
    QSqlQuery alta(ServidorDePrueba::conexion());
    const auto ejecutar = [&alta](const QString &sql) {
        return alta.exec(sql) ? QString() : sql + QStringLiteral(": ") + alta.lastError().text();
    };
    QString fallo =
        ejecutar(QStringLiteral("insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, "
                                "FECHA, CODIGO, IMPORTE, BONIFICACION, RECARGO, IVA1, IVA2, IMPUESTOS, "
                                "SALDO, CANCELADA, IDVENDEDOR, OBSERVACIONES) values (%1, 1, '0009-%2', "
                                "'2026-03-20', 0, 10, 0, 0, 0, 0, 0, 10, 0, 0, '|')")
                     .arg(id)
                     .arg(id, 8, 10, QLatin1Char('0')));
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    fallo = ejecutar(
        QStringLiteral("insert into ARTICULOSMOVIMIENTOS (ID, IDARTICULO, IDCUENTASMOVIMIENTOS, FECHA, "
                       "CANTIDAD, DETALLE, COSTO) values (%1, 1, %2, '2026-03-20', -1, 'TORNILLO 3/8', 10)")
            .arg(linea)
            .arg(id));
    QVERIFY2(fallo.isEmpty(), qPrintable(fallo));
    ServidorDePrueba::conexion().commit();
    const qint64 contador = valor(QStringLiteral("select VALOR from CODIGOS where ID = 101"));
    const PedidoAnulacion pedido = reemision(id, contador + 1, contador);
    const QString nuevo = Comprobante::NumeroAlmacenado(1, contador + 1);

    ProxyDePrueba proxy(servidor.puerto());
    QTemporaryDir carpeta;
    QVERIFY(servidor.escribirEstacionPor(proxy.puerto(), carpeta.path()));
    TmFacturacion datos;
    datos.DataModuleCreate(carpeta.path());
    QVERIFY2(datos.Base.isOpen(), qPrintable(datos.MensajeError()));
    mFacturacion = &datos;
    const auto restaurar = qScopeGuard([this] { mFacturacion = m_datos.get(); });
    AnulacionFacturas anulaciones(datos);
    const QStringList antes = estado(ServidorDePrueba::conexion());

    if (falla == 0) {
        proxy.cortar(true);
        // A step's error, or the read's own when the connection could not be taken up again.
        QString dicho;
        try {
            anulaciones.Grabar(pedido);
            QFAIL("stored without a connection");
        } catch (const ErrorGrabacion &error) {
            dicho = error.texto();
        } catch (const DbError &error) {
            dicho = error.message();
        }
        QVERIFY2(dicho.contains(QStringLiteral("Se perdio la conexion con el servidor de la base de datos")),
                 qPrintable(dicho));
        qInfo("Mensaje al operador: %s", qPrintable(dicho.replace(QLatin1Char('\n'), QLatin1String(" / "))));
        QVERIFY(!datos.Base.inTransaction());
        QCOMPARE(estado(ServidorDePrueba::conexion()), antes);
        proxy.cortar(false);
        QVERIFY(anulaciones.Grabar(pedido).reemision);
    } else if (falla == 1) {
        proxy.perderRespuestaDelProximoCommit();
        const std::optional<Reemision> r = anulaciones.Grabar(pedido).reemision;
        QCOMPARE(proxy.respuestasPerdidas(), 1);
        QVERIFY(r);
        QCOMPARE(r->numeroConLetra, QStringLiteral("A ") + nuevo);
    } else {
        proxy.alVerElProximoCommit([&proxy] { proxy.cortar(true); });
        proxy.perderRespuestaDelProximoCommit();
        try {
            anulaciones.Grabar(pedido);
            QFAIL("the lost answer went unnoticed");
        } catch (const AnulacionDudosa &duda) {
            QVERIFY2(duda.mensaje().startsWith(
                         QStringLiteral("Todavia no se sabe si la anulacion y la reemision como A ") + nuevo +
                         QStringLiteral(" se grabo.")),
                     qPrintable(duda.mensaje()));
            QVERIFY(duda.reemision());
            QCOMPARE(duda.reemision()->numeroConLetra, QStringLiteral("A ") + nuevo);
            // While the server cannot be reached nobody can tell.
            QVERIFY_THROWS_EXCEPTION(DbError, anulaciones.Verificar(duda));
            proxy.cortar(false);
            QVERIFY(anulaciones.Verificar(duda));
        }
        QVERIFY(!datos.Base.inTransaction());
    }
    // Stored once: the invoice annulled without its line, the reissue in force with it,
    // the counter at its number.
    QCOMPARE(valor(QStringLiteral("select CANCELADA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                       .arg(id)),
             qint64(AnulacionFacturas::Anulada));
    QCOMPARE(
        valor(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '%1' and CANCELADA = 0")
                  .arg(nuevo)),
        qint64(1));
    QCOMPARE(valor(QStringLiteral("select count(*) from ARTICULOSMOVIMIENTOS a join CUENTASMOVIMIENTOS c on "
                                  "c.IDCUENTASMOVIMIENTOS = a.IDCUENTASMOVIMIENTOS where c.NUMERO = '%1'")
                       .arg(nuevo)),
             qint64(1));
    QCOMPARE(valor(QStringLiteral("select VALOR from CODIGOS where ID = 101")), contador + 1);
}

FACTURACION_DATABASE_TEST_MAIN(TestAnulacionFacturas)
#include "tst_anulacion_facturas.moc"
