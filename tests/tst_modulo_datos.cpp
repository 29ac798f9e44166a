// The data module over a fresh embedded database: connection, lists, procedures, locate.
#include "DatabaseTestMain.h"
#include "DbError.h"
#include "TestDatabase.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

#include <arpa/inet.h>
#include <ibase.h>
#include <netinet/in.h>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sys/socket.h>
#include <unistd.h>

// Runs the data module, TmFacturacion, against a Firebird database made anew for each test
// function and data row, and checks connecting, lists, stored procedures, code values, change
// tracking and the migration of voucher numbers. Tests write through the module inside a
// TransactionGuard, or through m_db, whose separate connection plays the part of another station.
// Results are then read back with m_db's scalar, which sees committed work, or through the
// module's own datasets. Expected counts and keys come from the data the database starts with, so
// a change there must be followed here.
class TestModuloDatos : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, and skips the function when a
    // check here fails, so the tests can count on an open Base.
    void init();
    void cleanup();
    void conectaYAbreLasListas();
    void errorDeConexion_data();
    void errorDeConexion();
    void cargarLista();
    void procedimientosDanClavesNuevas();
    void rollbackNoDejaNada();
    void errorAlLeerNoEsElFin();
    void errorEnUnaPaginaNoEsElFin();
    void codigosU();
    void valoresDeCodigos();
    void clavesDe64Bits();
    void lecturasComoElControlador_data();
    void lecturasComoElControlador();
    void localizaPorPrefijo();
    void ordenPorDetalle();
    void monitorNoEscribeValores();
    void listaIncremental();
    void sentenciasArmadasNoEchanLasFijas();
    void clientesCambiadosQuedanEnOrden_data();
    void clientesCambiadosQuedanEnOrden();
    void baseSinColumnaTransaccion();
    void erroresDelArchivoNoSonConexionPerdida_data();
    void erroresDelArchivoNoSonConexionPerdida();
    void migracionDeNumerosEmitidos();

private:
    // Declared before m_datos so that, should cleanup not run, the module is still destroyed ahead
    // of the database it works on.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TmFacturacion> m_datos;
};

void TestModuloDatos::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_datos = m_db->connect();
    QVERIFY(m_datos->Base.isOpen());
}

void TestModuloDatos::cleanup()
{
    // The module goes first, while the database it is connected to still exists. A test that has
    // already reset m_datos loses nothing, since resetting an empty pointer does nothing.
    m_datos.reset();
    m_db.reset();
}

void TestModuloDatos::conectaYAbreLasListas()
{
    // TIPO 1 is not a customer.
    QCOMPARE(m_datos->qCliente.count(), 7);
    for (int i = 0; i < m_datos->qCliente.count(); ++i)
        QVERIFY(m_datos->qCliente.valueAt(i, m_datos->qCliente.columnIndex(QStringLiteral("TIPO"))).toInt() >=
                2);
    QCOMPARE(m_datos->qStock.count(), 6);
    QCOMPARE(m_datos->qVenBrowser.count(), 3);
    QCOMPARE(m_datos->qVenBrowser.field(QStringLiteral("APELLIDO")).toString(), QStringLiteral("ALVAREZ"));
    // simplified() trims the ends and reduces runs of blanks to one, so padding between surname
    // and first name does not count.
    QCOMPARE(m_datos->qVenBrowser.field(QStringLiteral("NOMBRECOMPLETO")).toString().simplified(),
             QStringLiteral("ALVAREZ Maria"));
    QCOMPARE(m_datos->qEmpresa.field(QStringLiteral("RAZONSOCIAL")).toString(),
             QStringLiteral("EMPRESA DE PRUEBA S.A."));
    QVERIFY(m_datos->qStockCodi.isOpen());
    // Open and at its end at once: this list selects by the parameter IDCODIGO, and no code has
    // been given yet.
    QVERIFY(m_datos->qStockCodi.eof());
    // The lines of the statement are joined with line breaks, and the order comes as the last of
    // them. A change in that layout shows here.
    QCOMPARE(m_datos->qCliente.sql(),
             QStringLiteral("select * from CUENTAS\nWHERE TIPO >= 2\norder by RAZONSOCIAL"));
}

// Each row gives the host and file to write in the ini, the text expected from the client library
// and the Spanish reason that must come before it.
void TestModuloDatos::errorDeConexion_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("textoDeLaBiblioteca");
    // What the operator reads first, in Spanish.
    QTest::addColumn<QString>("razon");
    QTest::newRow("archivo inexistente") << ""
                                         << "/nonexistent/nada.fdb"
                                         << "No such file or directory"
                                         << "No se encontro el archivo de la base de datos.";
    // Firebird takes the port after the slash. Nothing is expected to listen on port 1 of the
    // local machine, so the connection is refused quickly.
    QTest::newRow("servidor inalcanzable") << "127.0.0.1/1"
                                           << "/tmp/nada.fdb"
                                           << "Unable to complete network request"
                                           << "No se pudo llegar al servidor de la base de datos";
    // A port that takes connections and never answers: the wait is bounded.
    QTest::newRow("servidor que no responde") << "mudo"
                                              << "/tmp/nada.fdb"
                                              << "connection rejected by remote interface"
                                              << "El servidor de la base de datos no responde.";
}

// Points a second module at an unusable database through the ini in m_db's folder and reads the
// one error it signals. The module from init stays connected meanwhile and takes no part.
void TestModuloDatos::errorDeConexion()
{
    QFETCH(QString, host);
    QFETCH(QString, base);
    QFETCH(QString, textoDeLaBiblioteca);
    QFETCH(QString, razon);
    // Listening, so connections complete, but nothing ever reads or answers them.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    // A failing check returns from the function at once; the guard closes the socket on that path
    // too.
    const auto cerrarMudo = qScopeGuard([mudo] { ::close(mudo); });
    if (host == QLatin1String("mudo")) {
        // The zeroed structure leaves the port at 0, which asks the system for a free one, so no
        // fixed port can collide with another program.
        sockaddr_in direccion{};
        direccion.sin_family = AF_INET;
        direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof direccion;
        auto *generica = reinterpret_cast<sockaddr *>(&direccion);
        // The order matters: bind fixes the port, listen lets the system complete connections with
        // no accept call, and getsockname tells which port was given.
        QVERIFY(::bind(mudo, generica, largo) == 0 && ::listen(mudo, 4) == 0 &&
                ::getsockname(mudo, generica, &largo) == 0);
        host = QStringLiteral("127.0.0.1/%1").arg(ntohs(direccion.sin_port));
    }
    // Started before the module connects, so that the limit of 30000 ms at the end covers the
    // whole wait for a server that never answers.
    QElapsedTimer reloj;
    reloj.start();
    // The module takes its host and file from this ini. It is closed before DataModuleCreate so
    // that the text has left the buffer and can be read.
    QFile ini(m_db->folder() + QStringLiteral("/Inicial.Ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Servidor]\nMonitor=0\nHost=%1\nBase=%2\n").arg(host, base).toUtf8());
    ini.close();

    TmFacturacion datos;
    // Attached before DataModuleCreate, because the signal is sent during that call and would
    // otherwise go unseen.
    QSignalSpy errores(&datos, &TmFacturacion::errorConexion);
    datos.DataModuleCreate(m_db->folder());
    QCOMPARE(errores.count(), 1);
    const QString mensaje = errores.at(0).at(0).toString();
    const QString encabezado =
        QStringLiteral("Error conectando con la base de datos.\n\nMensaje de error: \n");
    QVERIFY2(mensaje.startsWith(encabezado + razon), qPrintable(mensaje));
    // A missing library text gives -1, which is never above the position of the reason found by
    // the check before, so this demands both its presence and its place after the reason.
    QVERIFY2(mensaje.indexOf(textoDeLaBiblioteca) > mensaje.indexOf(razon), qPrintable(mensaje));
    QVERIFY(!datos.Base.isOpen());
    QVERIFY2(reloj.elapsed() < 30000, qPrintable(QString::number(reloj.elapsed())));
}

void TestModuloDatos::cargarLista()
{
    const QStringList provincias = m_datos->CargarLista(QStringLiteral("Provincias"));
    QCOMPARE(provincias.size(), 24);
    QCOMPARE(provincias.first(), QStringLiteral("Buenos Aires"));
    QCOMPARE(provincias.last(), QStringLiteral("Tucuman"));
    // The list keeps an order of its own, not the alphabetical one: Particular comes before
    // Fiscal.
    QCOMPARE(
        m_datos->CargarLista(QStringLiteral("Tipos de direcciones")),
        QStringList({QStringLiteral("Comercial"), QStringLiteral("Particular"), QStringLiteral("Fiscal")}));
    QVERIFY(m_datos->CargarLista(QStringLiteral("Vacia")).isEmpty());
    // Fills ListaCargada with the provinces first. Without this the last check could not tell a
    // list emptied by an unknown name from one that was never loaded.
    m_datos->CargarLista(QStringLiteral("Provincias"));
    QVERIFY(m_datos->CargarLista(QStringLiteral("No existe")).isEmpty());
    QVERIFY(m_datos->ListaCargada.isEmpty());
}

// Passing 0 as the key asks a procedure for a new one, which execute() returns. The customer's key
// then ties the address, the contact and the voucher to it, and the voucher's key ties the article
// line.
void TestModuloDatos::procedimientosDanClavesNuevas()
{
    // One transaction holds all the inserts. If a check returns early, the guard goes out of scope
    // without a commit and undoes them.
    TransactionGuard transaccion(m_datos->Base);
    // Called twice with the same values, to show that equal data still gives two customers with
    // different keys.
    auto nuevaCuenta = [&] {
        StoredProcedure &p = m_datos->cliente_I;
        p.setParam(QStringLiteral("IDCTA"), 0);
        p.setParam(QStringLiteral("TIPO"), 3);
        p.setParam(QStringLiteral("CUIT"), QStringLiteral("20-1"));
        p.setParam(QStringLiteral("IVA"), 3);
        p.setParam(QStringLiteral("RAZONSOCIAL"), QStringLiteral("NUEVO"));
        p.setParam(QStringLiteral("DOMICILIO"), 0);
        p.setParam(QStringLiteral("COMUNICACIONES"), 0);
        p.setParam(QStringLiteral("DESCUENTO"), 0.0);
        p.setParam(QStringLiteral("SALDO"), 0.0);
        p.setParam(QStringLiteral("IDVENDEDOR"), 0);
        return p.execute().toLongLong();
    };
    const qint64 primera = nuevaCuenta();
    const qint64 segunda = nuevaCuenta();
    // The customers the database starts with have keys up to 8, so a new key must lie above them.
    // The other bounds in this test work the same way for their tables.
    QVERIFY(primera > 8);
    QVERIFY(segunda != primera);

    StoredProcedure &dir = m_datos->Direcciones_I;
    dir.setParam(QStringLiteral("IDDIRECCION"), 0);
    dir.setParam(QStringLiteral("IDCTA"), primera);
    dir.setParam(QStringLiteral("CALLE"), QStringLiteral("Uno"));
    const qint64 direccion = dir.execute().toLongLong();
    QVERIFY(direccion > 1);

    StoredProcedure &com = m_datos->Comunicaciones_I;
    com.setParam(QStringLiteral("IDCOMUNICAR"), 0);
    com.setParam(QStringLiteral("IDCTA"), primera);
    com.setParam(QStringLiteral("TIPO"), QStringLiteral("Laboral"));
    com.setParam(QStringLiteral("MEDIO"), QStringLiteral("Telefono"));
    com.setParam(QStringLiteral("DETALLE"), QStringLiteral("123"));
    QVERIFY(com.execute().toLongLong() > 1);

    StoredProcedure &mov = m_datos->clientesMov_I;
    mov.setParam(QStringLiteral("IDCUENTASMOVIMIENTOS"), 0);
    mov.setParam(QStringLiteral("IDCTA"), primera);
    mov.setParam(QStringLiteral("NUMERO"), QStringLiteral("0001-00000042"));
    mov.setParam(QStringLiteral("FECHA"), QDate(2026, 12, 15));
    mov.setParam(QStringLiteral("CODIGO"), 0);
    mov.setParam(QStringLiteral("IMPORTE"), 100.0);
    mov.setParam(QStringLiteral("BONIFICACION"), 10.0);
    mov.setParam(QStringLiteral("RECARGO"), 5.0);
    mov.setParam(QStringLiteral("IVA1"), 19.95);
    mov.setParam(QStringLiteral("IVA2"), 0.0);
    mov.setParam(QStringLiteral("IMPUESTOS"), 0.0);
    // The amounts agree with one another: 100 - 10 + 5 = 95, and 95 + 19.95 = 114.95, which is
    // what TOTAL must give once the voucher is stored.
    mov.setParam(QStringLiteral("SALDO"), 114.95);
    mov.setParam(QStringLiteral("CANCELADA"), 0);
    mov.setParam(QStringLiteral("IDVENDEDOR"), 0);
    mov.setParam(QStringLiteral("OBSERVACIONES"), QStringLiteral("a|b"));
    const qint64 comprobante = mov.execute().toLongLong();
    QVERIFY(comprobante > 5);

    StoredProcedure &linea = m_datos->ArticulosMov_I;
    linea.setParam(QStringLiteral("ID"), 0);
    linea.setParam(QStringLiteral("IDARTICULO"), 1);
    // Must be the key returned by clientesMov_I, not 0: the count at the end looks for the line
    // under this voucher.
    linea.setParam(QStringLiteral("IDCUENTASMOVIMIENTOS"), comprobante);
    linea.setParam(QStringLiteral("FECHA"), QDate(2026, 12, 15));
    linea.setParam(QStringLiteral("CANTIDAD"), -3);
    linea.setParam(QStringLiteral("DETALLE"), QStringLiteral("TORNILLO"));
    linea.setParam(QStringLiteral("COSTO"), 30.0);
    QVERIFY(linea.execute().toLongLong() > 4);
    // The checks below read on m_db's connection, which cannot see these rows until they are
    // committed.
    transaccion.commit();

    QCOMPARE(
        m_db->scalar(QStringLiteral("select TOTAL from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                         .arg(comprobante))
            .toDouble(),
        114.95);
    QCOMPARE(m_db->scalar(QStringLiteral(
                              "select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                              .arg(comprobante))
                 .toInt(),
             1);
}

void TestModuloDatos::rollbackNoDejaNada()
{
    {
        // The block ends with no commit, so the guard's destructor rolls back both the code value
        // and the customer.
        TransactionGuard transaccion(m_datos->Base);
        m_datos->codigos_U.setParam(QStringLiteral("ID"), 301);
        m_datos->codigos_U.setParam(QStringLiteral("VALOR"), 5);
        m_datos->codigos_U.execute();
        StoredProcedure &p = m_datos->cliente_I;
        p.setParam(QStringLiteral("IDCTA"), 0);
        p.setParam(QStringLiteral("RAZONSOCIAL"), QStringLiteral("FANTASMA"));
        p.setParam(QStringLiteral("CUIT"), QString());
        p.setParam(QStringLiteral("TIPO"), 3);
        p.execute();
    }
    // The counts below come from another connection and would also be 0 with the transaction still
    // open; this check is what shows that it has ended.
    QVERIFY(!m_datos->Base.inTransaction());
    QCOMPARE(
        m_db->scalar(QStringLiteral("select count(*) from CUENTAS where RAZONSOCIAL = 'FANTASMA'")).toInt(),
        0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CODIGOS where ID = 301")).toInt(), 0);
}

// A row locked for update that another station changed after this transaction began
// fails while its rows are read: the failure reaches the caller instead of reading as
// "no such row".
void TestModuloDatos::errorAlLeerNoEsElFin()
{
    // The lines make up one statement. With lock takes the row for update as it is read, so the
    // conflict appears on fetching and not on preparing.
    Dataset contador(m_datos->Base, {QStringLiteral("select VALOR from CODIGOS"),
                                     QStringLiteral("where ID = 201"), QStringLiteral("with lock")});
    TransactionGuard transaccion(m_datos->Base);
    // Reads a different code from the one to be locked. The order of the steps makes the conflict:
    // first this snapshot, then the other station's update, then the open, which finds a version
    // of the row newer than the snapshot.
    QCOMPARE(m_datos->ValorCodigoEntero(1), std::optional<qint64>(21)); // the snapshot is taken
    m_db->exec(QStringLiteral("update CODIGOS set VALOR = 50 where ID = 201"));
    try {
        contador.open();
        // Reached only if open() returns normally; the number of rows in the message tells an
        // empty result from a stale one.
        QFAIL(qPrintable(QStringLiteral("read as %1 rows").arg(contador.count())));
    } catch (const DbError &error) {
        // Being a DbError is not enough: callers tell a conflict with another station from other
        // failures by isConflict().
        QVERIFY2(error.isConflict(), qPrintable(error.message()));
    }
}

// A list read in pages that fails on a later page says so; it does not end there.
void TestModuloDatos::errorEnUnaPaginaNoEsElFin()
{
    // The division fails for ID 201 alone: ID 1 gives 1 / -200, which is 0 in whole numbers, while
    // 201 gives 1 / 0. The error thus waits in the second page.
    Dataset lista(m_datos->Base,
                  {QStringLiteral("select ID, 1 / (ID - 201) as X from CODIGOS where ID > 0")});
    // Pages of two rows, continued by ID. The size matters, since a page of four would bring the
    // failing row into open().
    lista.setIncremental(QStringLiteral("ID"), 2);
    lista.open(); // 1, 2
    QCOMPARE(lista.count(), 2);
    // Moves to the second row, the last one loaded, so that the following next() has to fetch a
    // page.
    lista.next();
    QVERIFY_THROWS_EXCEPTION(DbError, lista.next()); // 101, 201
    // Nothing of the failed page is kept, not even 101, which could be read before 201 failed.
    QCOMPARE(lista.count(), 2);
}

// codigos_U stores a code whether or not it exists: the first pass creates 301 with 5, the second
// replaces it with 6, and one row is left.
void TestModuloDatos::codigosU()
{
    for (int valor : {5, 6}) {
        // Each pass has a transaction of its own, so the second finds the row of the first already
        // committed.
        TransactionGuard transaccion(m_datos->Base);
        m_datos->codigos_U.setParam(QStringLiteral("ID"), 301);
        m_datos->codigos_U.setParam(QStringLiteral("VALOR"), valor);
        m_datos->codigos_U.execute();
        transaccion.commit();
        QCOMPARE(m_datos->ValorCodigoEntero(301), std::optional<qint64>(valor));
    }
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from CODIGOS where ID = 301")).toInt(), 1);
}

// ValorCodigoEntero rounds to the nearest whole number, and a half goes to the even neighbour:
// 10.5 gives 10, 10.51 gives 11 and 11.5 gives 12. A code with no row gives nullopt, not zero.
void TestModuloDatos::valoresDeCodigos()
{
    QCOMPARE(m_datos->ValorCodigo(2), std::optional<double>(10.5));
    QCOMPARE(m_datos->ValorCodigoEntero(2), std::optional<qint64>(10));
    QCOMPARE(m_datos->ValorCodigoEntero(201), std::optional<qint64>(41));
    QCOMPARE(m_datos->ValorCodigo(999), std::nullopt);
    m_db->exec(QStringLiteral("update CODIGOS set VALOR = 10.51 where ID = 2"));
    QCOMPARE(m_datos->ValorCodigoEntero(2), std::optional<qint64>(11));
    m_db->exec(QStringLiteral("update CODIGOS set VALOR = 11.5 where ID = 2"));
    QCOMPARE(m_datos->ValorCodigoEntero(2), std::optional<qint64>(12));
}

// Each row is a statement with the values for its parameters, which the test reads by both ways.
// The first rows take whole tables, so a column added to one of them is compared as well.
void TestModuloDatos::lecturasComoElControlador_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("valores");
    // An empty list of values, for the statements with no parameters.
    const QVariantList ninguno;
    for (const char *tabla : {"CUENTAS", "CUENTASMOVIMIENTOS", "ARTICULOSMOVIMIENTOS", "ARTICULOS",
                              "VENDEDORES", "CODIGOS", "EMPRESA", "DIRECCIONES", "COMUNICACIONES"})
        QTest::newRow(tabla) << QStringLiteral("select * from %1").arg(QLatin1String(tabla)) << ninguno;
    // One row with the cases where two readers easily differ: padded char, a null of several
    // types, negative scaled numbers, fractions of a second and letters outside ASCII. The date
    // 1858-11-17 is day zero of Firebird's calendar count, so a stored 0 must still read as a date
    // and not as a null.
    QTest::newRow("tipos y nulos")
        << QStringLiteral(
               "select cast(-7 as smallint) S, cast(1.5 as double precision) D, cast('ab' as char(5)) "
               "CH, cast(null as varchar(5)) NV, cast(null as numeric(18,2)) NN, cast(null as "
               "integer) NI, cast(null as date) ND, cast(-12.345 as numeric(9,3)) N3, "
               "cast(123456789012.34 as numeric(18,2)) N18, timestamp '2026-03-01 10:20:30.4' "
               "TS, time '23:59:58' T, date '1858-11-17' DZ, count(*) N, 'ñandú' U from RDB$DATABASE")
        << ninguno;
    // Binds a date, a double, a text, a 64-bit key and a null. Comparing IDCTA with a bare null
    // would discard every row; coalesce turns it into -1, so rows remain to compare.
    QTest::newRow("valores de cada tipo")
        << QStringLiteral("select IDCUENTASMOVIMIENTOS, NUMERO, FECHA, IMPORTE from CUENTASMOVIMIENTOS where "
                          "FECHA >= :desde and IMPORTE >= :importe and NUMERO <> :numero and "
                          "IDCUENTASMOVIMIENTOS > :clave and IDCTA <> coalesce(:nulo, -1)")
        << QVariantList{QDate(2000, 1, 1), 0.5, QStringLiteral("ñ"), qint64(0),
                        QVariant(QMetaType::fromType<qlonglong>())};
}

// The data module reads on the database client directly, in a store's transaction
// or outside one; the windows were written for the values the Qt driver gives. Both
// give the same values, of the same types.
void TestModuloDatos::lecturasComoElControlador()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, valores);
    // In the same order as the values in the data rows: value i goes to name i, so a new value
    // needs its name in the same place here.
    const QStringList nombres{QStringLiteral("desde"), QStringLiteral("importe"), QStringLiteral("numero"),
                              QStringLiteral("clave"), QStringLiteral("nulo")};
    // Reads the statement through Dataset and returns the column names with all the rows. The
    // guard is made before open() when asked for, so the read falls inside its transaction, and it
    // rolls back when the lambda returns.
    const auto leer = [&](bool enTransaccion) {
        Dataset consulta(m_datos->Base, {sql});
        for (int i = 0; i < valores.size(); ++i)
            consulta.setParam(nombres[i], valores[i]);
        std::unique_ptr<TransactionGuard> transaccion;
        if (enTransaccion)
            transaccion = std::make_unique<TransactionGuard>(m_datos->Base);
        consulta.open();
        QList<QVariantList> filas;
        for (consulta.first(); !consulta.eof(); consulta.next()) {
            QVariantList fila;
            for (int c = 0; c < consulta.columns().size(); ++c)
                fila << consulta.value(c);
            filas << fila;
        }
        return std::make_pair(consulta.columns(), filas);
    };
    // The same read through QSqlQuery on the same connection, as the reference to compare with.
    const auto porElControlador = [&] {
        QSqlQuery consulta(m_datos->Base.database());
        consulta.setForwardOnly(true);
        // A failing QVERIFY returns without a value, which a lambda that returns one does not
        // allow, so a failure here stops the program with its message.
        if (!consulta.prepare(sql))
            qFatal("%s", qPrintable(consulta.lastError().text()));
        for (int i = 0; i < valores.size(); ++i)
            consulta.bindValue(QLatin1Char(':') + nombres[i], valores[i]);
        if (!consulta.exec())
            qFatal("%s", qPrintable(consulta.lastError().text()));
        QStringList columnas;
        const QSqlRecord registro = consulta.record();
        // Put in upper case to match the names given by columns().
        for (int c = 0; c < registro.count(); ++c)
            columnas << registro.fieldName(c).toUpper();
        QList<QVariantList> filas;
        while (consulta.next()) {
            QVariantList fila;
            for (int c = 0; c < columnas.size(); ++c)
                fila << consulta.value(c);
            filas << fila;
        }
        return std::make_pair(columnas, filas);
    };
    // Being inside a transaction must change neither the names nor the values.
    QCOMPARE(leer(true), leer(false));
    const auto directo = leer(false);
    const auto controlador = porElControlador();
    QCOMPARE(directo.first, controlador.first);
    QCOMPARE(directo.second.size(), controlador.second.size());
    // With no rows the loops below would compare nothing and the test would pass without showing
    // anything.
    QVERIFY(!controlador.second.isEmpty());
    // Compares cell by cell, so that a failure names the column and the row. Amounts have 1 added
    // on both sides, because qFuzzyCompare does not work when one of the values is zero.
    for (int f = 0; f < directo.second.size(); ++f)
        for (int c = 0; c < directo.first.size(); ++c) {
            const QVariant &a = directo.second[f][c];
            const QVariant &b = controlador.second[f][c];
            const QString donde = QStringLiteral("%1 fila %2: %3 / %4")
                                      .arg(directo.first[c])
                                      .arg(f)
                                      .arg(a.toString(), b.toString());
            // Types are compared first, since QVariant converts between numbers when comparing: an
            // int 1 equals a double 1.0 and the difference would pass.
            QVERIFY2(a.metaType() == b.metaType(),
                     qPrintable(QStringLiteral("%1 %2 %3")
                                    .arg(donde, QString::fromLatin1(a.metaType().name()),
                                         QString::fromLatin1(b.metaType().name()))));
            // Keeps a null from passing as a zero or an empty text.
            QVERIFY2(a.isNull() == b.isNull(), qPrintable(donde));
            // The driver scales amounts by multiplying (18.900000000000002 for 18,90); the
            // client class divides, which gives the nearest double. Both print the same.
            if (a.metaType() == QMetaType::fromType<double>())
                QVERIFY2(qFuzzyCompare(1.0 + a.toDouble(), 1.0 + b.toDouble()), qPrintable(donde));
            else
                QVERIFY2(a == b, qPrintable(donde));
        }
}

// Keys above the 32-bit limit of 2147483647 must come through parameters, results and list fields
// unchanged. A cut to 32 bits anywhere on the way would give another number.
void TestModuloDatos::clavesDe64Bits()
{
    const qint64 grande = 3'000'000'000LL;
    TransactionGuard transaccion(m_datos->Base);
    StoredProcedure &p = m_datos->cliente_I;
    // Procedures keep their parameters from one use to the next, so values from earlier calls are
    // dropped before setting these.
    p.clearParams();
    p.setParam(QStringLiteral("IDCTA"), grande);
    p.setParam(QStringLiteral("TIPO"), 3);
    p.setParam(QStringLiteral("CUIT"), QString());
    p.setParam(QStringLiteral("IVA"), 3);
    p.setParam(QStringLiteral("RAZONSOCIAL"), QStringLiteral("CLAVE GRANDE"));
    // A key other than 0 is stored and returned as given, unlike the 0 that asks for a new one.
    QCOMPARE(p.execute().toLongLong(), grande);
    // Three neighbouring values, so that an exchange between address, contact and customer key
    // would show in the fields read below.
    m_datos->cliente_U.setParam(QStringLiteral("xDOM"), grande + 1);
    m_datos->cliente_U.setParam(QStringLiteral("xCOM"), grande + 2);
    m_datos->cliente_U.setParam(QStringLiteral("xID"), grande);
    m_datos->cliente_U.execute();
    transaccion.commit();

    // Read again after the commit; the rows loaded when the module started do not include this
    // customer.
    m_datos->qCliente.open();
    m_datos->qCliente.setOrder(QStringLiteral("RAZONSOCIAL"));
    QVERIFY(m_datos->qCliente.locate(QStringLiteral("clave grande")));
    QCOMPARE(m_datos->qCliente.field(QStringLiteral("IDCTA")).toLongLong(), grande);
    QCOMPARE(m_datos->qCliente.field(QStringLiteral("DOMICILIO")).toLongLong(), grande + 1);
    QCOMPARE(m_datos->qCliente.field(QStringLiteral("COMUNICACIONES")).toLongLong(), grande + 2);
}

// locate() looks for the start of the text in the column the list is ordered by, without regard to
// case, and stops at the first match.
void TestModuloDatos::localizaPorPrefijo()
{
    Dataset &clientes = m_datos->qCliente;
    clientes.setOrder(QStringLiteral("RAZONSOCIAL"));
    // Changing the order leaves the list on its first row.
    QCOMPARE(clientes.field(QStringLiteral("RAZONSOCIAL")).toString(), QStringLiteral("ALMACEN EL SOL"));
    struct Caso
    {
        const char *prefijo;
        const char *nombre;
    };
    // Upper and lower case sort together: Gabriel Diaz comes before GALLO HNOS and garcia pedro
    // after it. So g and GA both stop at Gabriel Diaz, while gal goes on to GALLO HNOS.
    for (const Caso &caso : {Caso{"g", "Gabriel Diaz"}, Caso{"GA", "Gabriel Diaz"}, Caso{"gal", "GALLO HNOS"},
                             Caso{"GARC", "garcia pedro"}, Caso{"z", "ZAPATERIA LUNA"}}) {
        QVERIFY2(clientes.locate(QString::fromLatin1(caso.prefijo)), caso.prefijo);
        QCOMPARE(clientes.field(QStringLiteral("RAZONSOCIAL")).toString(), QString::fromLatin1(caso.nombre));
    }
    // A search that fails must leave the list where it was, both for gx, which belongs among the
    // other names, and for zz, which sorts after ZAPATERIA LUNA.
    const int antes = clientes.position();
    QVERIFY(!clientes.locate(QStringLiteral("gx")));
    QCOMPARE(clientes.position(), antes);
    QVERIFY(!clientes.locate(QStringLiteral("zz")));
    QCOMPARE(clientes.position(), antes);
    // An empty text matches any row, so the search stops at the first one.
    QVERIFY(clientes.locate(QString()));
    QCOMPARE(clientes.position(), 0);
}

// The column searched follows the order in use: tu is looked for in DETALLE, and B2 in CODIGO once
// the order has changed.
void TestModuloDatos::ordenPorDetalle()
{
    Dataset &stock = m_datos->qStock;
    stock.setOrder(QStringLiteral("DETALLE"));
    QCOMPARE(stock.field(QStringLiteral("DETALLE")).toString(), QStringLiteral("ALICATE UNIVERSAL"));
    QVERIFY(stock.locate(QStringLiteral("tu")));
    QCOMPARE(stock.field(QStringLiteral("CODIGO")).toString(), QStringLiteral("1002"));
    stock.setOrder(QStringLiteral("CODIGO"));
    // Codes sort as text, so 100 comes first, before longer codes that begin with it, such as
    // 1002.
    QCOMPARE(stock.field(QStringLiteral("CODIGO")).toString(), QStringLiteral("100"));
    QVERIFY(stock.locate(QStringLiteral("B2")));
    QCOMPARE(stock.field(QStringLiteral("DETALLE")).toString(), QStringLiteral("BROCHA ANCHA"));
}

namespace {
// Shared by the two tests that install capturar. Each clears it before the part it measures,
// because the lines of an earlier test stay in it.
QStringList capturados;
// Takes every message, whatever its type or category, and does not print it, so it must be removed
// once the measured part ends.
void capturar(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    capturados << texto;
}
} // namespace

// The monitor writes the statement with the names of its parameters but never their values, which
// may be a customer's data.
void TestModuloDatos::monitorNoEscribeValores()
{
    // The monitor's lines are debug messages of this category and reach the handler only while the
    // category lets them through.
    QLoggingCategory::setFilterRules(QStringLiteral("facturacion.sql.debug=true"));
    capturados.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(capturar);
    m_datos->BaseMonitor().setEnabled(true);
    m_datos->qStockCodi.close();
    // A text that occurs nowhere else, so finding any part of it in the captured lines means that
    // a value was written.
    m_datos->qStockCodi.setParam(QStringLiteral("IDCODIGO"), QStringLiteral("SECRETO-123"));
    m_datos->qStockCodi.open();
    // The second open runs with the monitor off and must add no line; that is why execute: is
    // expected once and not twice.
    m_datos->BaseMonitor().setEnabled(false);
    m_datos->qStockCodi.open();
    // Put back before the checks, since a failing one returns at once and would leave capturar in
    // place for the following tests.
    qInstallMessageHandler(anterior);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!capturados.isEmpty());
    const QString todo = capturados.join(QLatin1Char('\n'));
    QVERIFY(todo.contains(QStringLiteral("where codigo = :IDCODIGO")));
    QVERIFY(!todo.contains(QStringLiteral("SECRETO")));
    const auto cuantos = capturados.size();
    QCOMPARE(todo.count(QStringLiteral("execute:")), 1);
    QVERIFY(cuantos >= 2);
}

// Statements built at run time make room for one another, the one unused longest
// going first; a standing list's statement, however long unused, stays prepared.
void TestModuloDatos::sentenciasArmadasNoEchanLasFijas()
{
    QLoggingCategory::setFilterRules(QStringLiteral("facturacion.sql.debug=true"));
    const QtMessageHandler anterior = qInstallMessageHandler(capturar);
    // The checks come while the handler is still installed, so restoring it is left to the guard,
    // which also acts when one of them fails.
    const auto restaurar = qScopeGuard([anterior] {
        qInstallMessageHandler(anterior);
        QLoggingCategory::setFilterRules(QString());
    });
    m_datos->BaseMonitor().setEnabled(true);
    Dataset armada(m_datos->Base, {});
    // The number is part of the text, so each n makes a different statement to prepare, and
    // repeating an n gives the same one again.
    const auto abrir = [&armada](int n) {
        armada.setLines({QStringLiteral("select ID from CODIGOS where ID <> %1").arg(n)});
        armada.open();
    };
    // Taken from Connection so that the test still fills the store exactly if its size changes.
    const int lleno = static_cast<int>(Connection::RunTimeStatements);
    for (int n = 0; n < lleno; ++n)
        abrir(n);
    abrir(0); // used again: 1 is now the one unused longest
    // Drops the lines of the filling; from here only the statements prepared anew are of interest.
    capturados.clear();
    // One statement more than fit, so the one unused longest, number 1, has to leave.
    abrir(lleno);
    m_datos->qEmpresa.open(); // prepared at start-up, unused since
    abrir(0);
    // Was dropped to make room, so it is prepared again, whereas 0 just before was still there.
    abrir(1);
    QStringList preparadas;
    // The prefix has nine characters, and what follows is the text of the statement.
    for (const QString &linea : std::as_const(capturados))
        if (linea.startsWith(QStringLiteral("prepare: ")))
            preparadas << linea.mid(9);
    // Exactly two preparations in this order. One for qEmpresa would mean that a standing list had
    // lost its statement, and one for 0 that the last use was not taken into account.
    QCOMPARE(preparadas, (QStringList{QStringLiteral("select ID from CODIGOS where ID <> %1").arg(lleno),
                                      QStringLiteral("select ID from CODIGOS where ID <> 1")}));
    QCOMPARE(m_datos->qEmpresa.count(), 1);
}

// A list read in pages must show the same rows as one read whole, load further pages as the
// position needs them, and hold back no record versions on the server between pages.
void TestModuloDatos::listaIncremental()
{
    Dataset lista(m_datos->Base, {QStringLiteral("select * from CUENTAS where TIPO >= 2")},
                  {QStringLiteral("IDCTA")});
    // Pages of three rows, continued by IDCTA. The first holds keys 1, 2 and 3.
    lista.setIncremental(QStringLiteral("IDCTA"), 3);
    QSignalSpy agregadas(&lista, &Dataset::appended);
    // Transactions of the program's connection, seen from another one, other than
    // its reads (read-only, read-committed), which keep no record version.
    const auto transaccionesDelPrograma = [this] {
        // m_db asks the question, so excluding its own connection leaves those of the program.
        return m_db
            ->scalar(QStringLiteral("select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID <> "
                                    "CURRENT_CONNECTION and not (MON$READ_ONLY = 1 and "
                                    "MON$ISOLATION_MODE in (2, 3))"))
            .toInt();
    };
    lista.open();
    QCOMPARE(lista.count(), 3);
    QVERIFY(lista.canFetchMore());
    // Browsing a page holds nothing open: old record versions are not kept for it.
    QCOMPARE(transaccionesDelPrograma(), 0);
    // Four steps from the first row reach the fifth, two beyond the page loaded. That brings in 4,
    // 5 and 6 and leaves six rows, not five.
    for (int i = 0; i < 4; ++i)
        lista.next();
    QCOMPARE(lista.count(), 6);
    QCOMPARE(transaccionesDelPrograma(), 0);
    // Nor does the reads' transaction: the oldest snapshot moves past it as other
    // stations commit.
    const qint64 lectura =
        m_db->scalar(QStringLiteral("select min(MON$TRANSACTION_ID) from MON$TRANSACTIONS where "
                                    "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
            .toLongLong();
    // With no transaction to take the minimum of, the result is null, which reads as 0. The
    // comparison below needs a real number, so that case is ruled out first.
    QVERIFY(lectura > 0);
    // Whether a row changes does not matter: each call brings a transaction newer than lectura,
    // which lets the oldest snapshot move forward.
    for (int i = 0; i < 3; ++i)
        m_db->exec(QStringLiteral("update CODIGOS set VALOR = VALOR where ID = 301"));
    QVERIFY2(
        m_db->scalar(QStringLiteral("select MON$OLDEST_SNAPSHOT from MON$DATABASE")).toLongLong() > lectura,
        qPrintable(m_db->scalar(QStringLiteral("select MON$OLDEST_SNAPSHOT from MON$DATABASE")).toString()));
    // Rows stored meanwhile by another station come in the later pages, in key order.
    m_db->exec(QStringLiteral("insert into CUENTAS (IDCTA, CUIT, DOMICILIO, RAZONSOCIAL, TIPO, IVA, "
                              "COMUNICACIONES, DESCUENTO, SALDO, IDVENDEDOR) values (90, '20-1', 0, "
                              "'NUEVA', 2, 1, 0, 0, 0, 1)"));
    // The walk loads the third page on passing key 6. It holds 8 and 90, the row just inserted,
    // and being short of three rows it ends the list.
    QList<qint64> claves;
    for (lista.first(); !lista.eof(); lista.next())
        claves << lista.field(QStringLiteral("IDCTA")).toLongLong();
    QCOMPARE(claves, (QList<qint64>{1, 2, 3, 4, 5, 6, 8, 90}));
    QVERIFY(!lista.canFetchMore());
    // Counts the pages added after opening, 4 to 6 and then 8 and 90; the page read by open()
    // gives no signal.
    QCOMPARE(agregadas.count(), 2);

    // A save's transaction commits while a list is open and being browsed.
    lista.open();
    {
        // The list has just been opened again with its first page. The commit here must not
        // disturb the pages still to come.
        TransactionGuard transaccion(m_datos->Base);
        m_datos->codigos_U.setParam(QStringLiteral("ID"), 301);
        m_datos->codigos_U.setParam(QStringLiteral("VALOR"), 1);
        m_datos->codigos_U.execute();
        transaccion.commit();
    }
    // Row 6 is the seventh and lies beyond the three loaded, so the pages up to it are fetched. It
    // holds key 8, because no customer in the list has key 7.
    lista.setPosition(6);
    QCOMPARE(lista.field(QStringLiteral("IDCTA")).toLongLong(), 8);

    lista.open();
    QVERIFY(lista.locate(QString()));
    // Ordering by name needs all the rows, so the rest of the pages are loaded first: seven
    // customers and the one inserted make eight.
    lista.setOrder(QStringLiteral("RAZONSOCIAL"));
    QCOMPARE(lista.count(), 8);
    QCOMPARE(lista.field(QStringLiteral("RAZONSOCIAL")).toString(), QStringLiteral("ALMACEN EL SOL"));
}

namespace {

// Names and keys of a customer list in its order.
QStringList nombresEnOrden(const Dataset &lista)
{
    // Each entry is the name, a # and the key, so two rows with the same name in exchanged places
    // still make the lists differ. It reads by row number, without moving the list's position.
    QStringList nombres;
    const int razonSocial = lista.columnIndex(QStringLiteral("RAZONSOCIAL"));
    const int idcta = lista.columnIndex(QStringLiteral("IDCTA"));
    for (int fila = 0; fila < lista.count(); ++fila)
        nombres << lista.valueAt(fila, razonSocial).toString() + QLatin1Char('#') +
                       lista.valueAt(fila, idcta).toString();
    return nombres;
}

} // namespace

void TestModuloDatos::clientesCambiadosQuedanEnOrden_data()
{
    QTest::addColumn<int>("nuevos");
    // A few are placed one by one; many at once are sorted anew.
    QTest::newRow("pocos") << 3;
    QTest::newRow("muchos") << 150;
}

// After changes by another station, RefrescarClientes reads just the rows changed and puts them in
// their places. The outcome is compared with the same list read whole.
void TestModuloDatos::clientesCambiadosQuedanEnOrden()
{
    QFETCH(int, nuevos);
    Dataset &lista = m_datos->qCliente;
    lista.setOrder(QStringLiteral("RAZONSOCIAL"));
    // A first refresh with nothing changed, which must read no rows. It sets the starting point
    // for the count after the changes.
    m_datos->RefrescarClientes();
    QCOMPARE(m_datos->cambiosCliente.lastRead(), 0);

    // Names spread over the whole order, in any case, none repeated.
    for (int i = 0; i < nuevos; ++i) {
        // The letter advances by 7 around the alphabet: a, h, o, v, c. The number is i * 7919
        // modulo 1000, as in 000, 919, 838; 7919 and 1000 have no common factor, so it does not
        // repeat below 1000 names. Odd rows are then put in upper case.
        const QString nombre = QStringLiteral("%1 cliente %2")
                                   .arg(QChar(u'a' + (i * 7) % 26))
                                   .arg((i * 7919) % 1000, 3, 10, QLatin1Char('0'));
        m_db->exec(
            QStringLiteral("INSERT INTO CUENTAS (IDCTA, RAZONSOCIAL, TIPO, IVA) VALUES (0, '%1', 3, 3)")
                .arg(i % 2 ? nombre.toUpper() : nombre));
    }
    // Three kinds of change to existing rows: one moves to the front, one to the end, and one
    // changes a column that has no part in the order.
    m_db->exec(QStringLiteral("UPDATE CUENTAS SET RAZONSOCIAL = 'aaa primero' WHERE IDCTA = 8"));
    m_db->exec(QStringLiteral("UPDATE CUENTAS SET RAZONSOCIAL = 'ZZZ ULTIMO' WHERE IDCTA = 4"));
    m_db->exec(QStringLiteral("UPDATE CUENTAS SET DESCUENTO = 3 WHERE IDCTA = 6"));

    m_datos->RefrescarClientes();
    // The new customers and the three updates, so 6 or 153 rows, and not the whole list.
    QCOMPARE(m_datos->cambiosCliente.lastRead(), nuevos + 3);
    // The updated rows take the place of their old versions; adding them would give three more.
    QCOMPARE(lista.count(), 7 + nuevos);
    QCOMPARE(lista.position(), 0);
    // The same as reading the list whole now.
    Dataset entera(m_datos->Base, lista.lines());
    // Set before opening, so the rows are sorted by the same rules as those of the list under
    // test.
    entera.setOrder(QStringLiteral("RAZONSOCIAL"));
    entera.open();
    QCOMPARE(nombresEnOrden(lista), nombresEnOrden(entera));
    QVERIFY(lista.locate(QStringLiteral("zzz")));
    QCOMPARE(lista.field(QStringLiteral("IDCTA")).toLongLong(), 4);
    QVERIFY(lista.locate(QStringLiteral("FERR")));
    // The row kept its place in the order, yet its other fields must show the change as well.
    QCOMPARE(lista.field(QStringLiteral("DESCUENTO")).toDouble(), 3.0);
}

void TestModuloDatos::baseSinColumnaTransaccion()
{
    // A database from before the column: the customers are read whole each time, and the
    // administrator is told.
    m_datos.reset();
    // The trigger and the index depend on the column, and Firebird refuses to drop a column while
    // something uses it, so they go first.
    m_db->exec(QStringLiteral("DROP TRIGGER CUENTAS_BIU_TRANSACCION"));
    m_db->exec(QStringLiteral("DROP INDEX IX_CUENTAS_TRANSACCION"));
    m_db->exec(QStringLiteral("ALTER TABLE CUENTAS DROP TRANSACCION"));
    m_db->writeInicial();
    m_datos = std::make_unique<TmFacturacion>();
    // The module is made by hand here so that the spy can be attached before DataModuleCreate
    // gives its notice. The global pointer must then be set too, as the module from init is gone.
    mFacturacion = m_datos.get();
    QSignalSpy avisos(m_datos.get(), &TmFacturacion::aviso);
    m_datos->DataModuleCreate(m_db->folder());
    QVERIFY(m_datos->Base.isOpen());
    QVERIFY(!m_datos->cambiosCliente.tracking());
    QCOMPARE(avisos.count(), 1);
    QVERIFY(avisos.at(0).at(0).toString().contains(QStringLiteral("CUENTAS.TRANSACCION")));

    m_db->exec(
        QStringLiteral("INSERT INTO CUENTAS (IDCTA, RAZONSOCIAL, TIPO, IVA) VALUES (0, 'NUEVO', 3, 3)"));
    m_datos->qCliente.setOrder(QStringLiteral("RAZONSOCIAL"));
    m_datos->RefrescarClientes();
    QCOMPARE(m_datos->qCliente.count(), 8);
    // Without the column there is nothing to tell which rows changed, so the refresh reads all
    // eight: the seven from the start and the new one.
    QCOMPARE(m_datos->cambiosCliente.lastRead(), 8);
    QVERIFY(m_datos->qCliente.locate(QStringLiteral("nue")));
}

// SQLCODE -902 covers a lost attachment and a failing database file alike: a full
// disk is said as such, and the attachment stays.
void TestModuloDatos::erroresDelArchivoNoSonConexionPerdida_data()
{
    // The columns are the library's text, its error code, the start of the message expected and
    // whether the connection counts as lost.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qlonglong>("codigo");
    QTest::addColumn<QString>("dicho");
    QTest::addColumn<bool>("perdida");
    const QString lleno =
        QStringLiteral("I/O error during \"write\" operation for file \"/srv/distribuidora.fdb\" - "
                       "Error while trying to write to file - No space left on device");
    QTest::newRow("disco lleno") << lleno << qlonglong(isc_io_error) << "No queda espacio en el disco"
                                 << false;
    // The same text with code 0, as when the error comes through the Qt driver: the text alone
    // must be enough to recognise a full disk.
    QTest::newRow("disco lleno, por el controlador")
        << lleno << 0LL << "No queda espacio en el disco" << false;
    // Carries the same code as the full disk, so the reason has to be told apart by the text.
    QTest::newRow("archivo ilegible")
        << QStringLiteral("I/O error during \"read\" operation for file \"/srv/distribuidora.fdb\" - "
                          "Error while trying to read from file - Input/output error")
        << qlonglong(isc_io_error) << "La base de datos no pudo leer o escribir su archivo" << false;
    QTest::newRow("conexion perdida")
        << QStringLiteral("Error reading data from the connection.") << qlonglong(isc_net_read_err)
        << "Se perdio la conexion con el servidor" << true;
}

void TestModuloDatos::erroresDelArchivoNoSonConexionPerdida()
{
    QFETCH(QString, texto);
    QFETCH(qlonglong, codigo);
    QFETCH(QString, dicho);
    QFETCH(bool, perdida);
    // No real failure is needed: error() takes the raw error, puts the Spanish reason before its
    // text and decides whether the connection is lost. init gives each row a new module, so a loss
    // marked in one row does not reach the next.
    const DbError error = m_datos->Base.error(DbError(texto, -902, static_cast<long>(codigo)));
    QVERIFY2(error.message().startsWith(dicho), qPrintable(error.message()));
    // The library's text stays whole at the end of the message, for whoever has to look into the
    // cause.
    QVERIFY2(error.message().endsWith(texto), qPrintable(error.message()));
    // The connection and the error returned must agree, since a caller may ask either of them.
    QCOMPARE(m_datos->Base.isLost(), perdida);
    QCOMPARE(error.isConnectionLost(), perdida);
}

// A database made before the record of numbers issued: the programs say so when they
// connect and guard numbers by the counter alone; the migration records the numbers
// of the vouchers stored, the letter from each customer's category, and lists those
// found twice. Run again, it records nothing more.
void TestModuloDatos::migracionDeNumerosEmitidos()
{
    // The module's connection is closed first, so that nothing in use stands in the way of
    // dropping the table.
    m_datos.reset();
    m_db->exec(QStringLiteral("drop table NUMEROS_EMITIDOS"));
    // B 0001-00000008 stored a second time, for GALLO HNOS (Consumidor Final), and the
    // same number for Gabriel Diaz (Inscripto), which is letter A and no repeat.
    for (const auto &[clave, cliente] : {std::pair{60, 2}, std::pair{61, 1}})
        m_db->exec(
            QStringLiteral("insert into CUENTASMOVIMIENTOS (IDCUENTASMOVIMIENTOS, IDCTA, NUMERO, FECHA, "
                           "CODIGO, IMPORTE, SALDO, CANCELADA, IDVENDEDOR, OBSERVACIONES) values "
                           "(%1, %2, '0001-00000008', '2026-03-20', 0, 5, 5, 0, 0, '|')")
                .arg(clave)
                .arg(cliente));
    {
        // Lives in its own block so that its connection is closed before the script changes the
        // database.
        TmFacturacion viejo;
        QSignalSpy avisos(&viejo, &TmFacturacion::aviso);
        viejo.DataModuleCreate(m_db->folder());
        QVERIFY(viejo.Base.isOpen());
        QVERIFY(!viejo.RegistraNumeros());
        // Other notices may come before it; the one that names the script must be the last.
        QVERIFY(avisos.count() >= 1);
        QVERIFY2(avisos.last().at(0).toString().contains(QStringLiteral("migrar-numeros.sh")),
                 qPrintable(avisos.last().at(0).toString()));
    }

    // Runs the script on the test database and returns what it prints. Errors are merged into the
    // output, so they appear in the same text, and the wait ends after 60 seconds.
    const auto migrar = [this] {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        proceso.setProcessEnvironment(entorno);
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(QStringLiteral(FACTURACION_SOURCE_DIR "/scripts/migrar-numeros.sh"), {m_db->path()});
        if (!proceso.waitForFinished(60000) || proceso.exitCode() != 0)
            qWarning("%s", proceso.readAll().constData());
        return QString::fromUtf8(proceso.readAll());
    };
    const QString informe = migrar();
    QVERIFY2(informe.contains(QStringLiteral("mas de una vez")) &&
                 informe.contains(QStringLiteral("0001-00000008")),
             qPrintable(informe));
    // Completes the where with the condition given, so a count of the whole table needs one that
    // is always true, such as 1 = 1.
    const auto emitidos = [this](const QString &condicion) {
        return m_db->scalar(QStringLiteral("select count(*) from NUMEROS_EMITIDOS where ") + condicion)
            .toInt();
    };
    // A 7, 8 and 9; B 6, 8 and 10.
    QCOMPARE(emitidos(QStringLiteral("LETRA = 1")), 3);
    // Four vouchers carry letter B, but number 8 appears twice among them and takes a single
    // record.
    QCOMPARE(emitidos(QStringLiteral("LETRA = 2")), 3);
    // The record for the repeated number belongs to voucher 2, which had it first, and not to
    // voucher 60.
    QCOMPARE(
        emitidos(QStringLiteral("LETRA = 2 and SUCURSAL = 1 and NUMERO = 8 and IDCUENTASMOVIMIENTOS = 2")),
        1);
    // Voucher 61 has the same branch and number under letter A, so it is recorded in its own
    // right: the letter is part of what makes a number unique.
    QCOMPARE(
        emitidos(QStringLiteral("LETRA = 1 and SUCURSAL = 1 and NUMERO = 8 and IDCUENTASMOVIMIENTOS = 61")),
        1);
    migrar();
    // Still the three of each letter after the second run.
    QCOMPARE(emitidos(QStringLiteral("1 = 1")), 6);

    // A new module, because whether numbers are recorded is found out on connecting.
    TmFacturacion nuevo;
    nuevo.DataModuleCreate(m_db->folder());
    QVERIFY(nuevo.RegistraNumeros());
}

// Supplies the program's main for this class. The class is declared in a source file and not in a
// header, so the moc output has to be included after it.
FACTURACION_DATABASE_TEST_MAIN(TestModuloDatos)
#include "tst_modulo_datos.moc"
