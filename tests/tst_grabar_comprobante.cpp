// Storing a voucher in one transaction over the fixture database: the rows written,
// a failure at each step leaving no trace, and two stations on one number counter.
#include "Comprobante.h"
#include "ComprobanteEnEdicion.h"
#include "DatabaseTestMain.h"
#include "ErrorGrabacion.h"
#include "GrabadorComprobante.h"
#include "TestDatabase.h"
#include "TmFacturacion.h"
#include "Valida.h"

#include <future>
#include <limits>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <thread>

namespace {

// The order is part of the contract: cuentas() reports the tables by position, and the tests read
// index 3 as CUENTASMOVIMIENTOS and the first three as the customer's tables. A table inserted in
// the middle shifts those indexes and the two counters that follow.
const QStringList TablasEscritas = {QStringLiteral("CUENTAS"),
                                    QStringLiteral("DIRECCIONES"),
                                    QStringLiteral("COMUNICACIONES"),
                                    QStringLiteral("CUENTASMOVIMIENTOS"),
                                    QStringLiteral("ARTICULOSMOVIMIENTOS"),
                                    QStringLiteral("CODIGOS")};

// A grid row as the window reads it from its cells.
LineaEnEdicion linea(const char *cantidad, const char *codigo, const char *descripcion, const char *importe,
                     const char *idArticulo)
{
    // The row goes through LineaDeFila instead of filling a LineaEnEdicion field by field, so
    // padded texts such as "    3" and bad ones such as "  2,5" take the same conversion as the
    // cells of the grid.
    GrillaLineas::Fila fila;
    fila[GrillaLineas::Cantidad] = QString::fromUtf8(cantidad);
    fila[GrillaLineas::Codigo] = QString::fromUtf8(codigo);
    fila[GrillaLineas::Detalle] = QString::fromUtf8(descripcion);
    fila[GrillaLineas::Importe] = QString::fromUtf8(importe);
    fila[GrillaLineas::IdArticulo] = QString::fromUtf8(idArticulo);
    return ComprobanteEnEdicion::LineaDeFila(fila);
}

// An amount of the tables below; a text that is no number stands for an amount that is none.
double importe(const QString &texto)
{
    // The tables write amounts with a decimal comma, so "4,35" gives 4.35. The NaN lets a test
    // carry an unreadable text as far as grabar(), which has to refuse it.
    double valor = 0;
    return IntentarLeerNumero(texto, valor) ? valor : std::numeric_limits<double>::quiet_NaN();
}

// The totals as the panels show them.
Importes::Totales totales(double subTotal, double descuento, double recargo, double iva1, double iva2,
                          double total)
{
    // Only subTotal1 is worked out here: 40 - 4 + 1.8 = 37.8 for factura(). The total is taken as
    // given and not checked against the rest, so a test can pass amounts that do not add up.
    Importes::Totales t;
    t.subTotal = subTotal;
    t.descuento = descuento;
    t.recargo = recargo;
    t.subTotal1 = subTotal - descuento + recargo;
    t.ivaInscripto = iva1;
    t.ivaNoInscripto = iva2;
    t.total = total;
    return t;
}

// An invoice of letter A, branch 1, number 42 (the counter holds 41) for customer 1.
ComprobanteEnEdicion factura()
{
    // contadorVisto is left unset, which means no proposal: the number is then stored only if it
    // is above the counter. 42 passes over 41, and a test that changes the number or sets
    // contadorVisto changes which rule applies.
    ComprobanteEnEdicion c;
    c.idCuenta = 1;
    c.razonSocial = QStringLiteral("Gabriel Diaz");
    c.categoriaIVA = 1;
    c.idVendedor = 1;
    c.tipoComprobante = 1;
    c.letra = 1;
    c.sucursal = 1;
    c.numero = 42;
    c.fecha = QDate(2026, 4, 1);
    c.totales = totales(40, 4, 1.8, 7.94, 0, 45.74);
    c.observacion1 = QStringLiteral("Entrega en local");
    // Five rows but three movements: the third row has an empty quantity and the fourth only
    // blanks. Errors count the rows of the grid from 1, so the third movement is reported as row
    // 5. The last row has neither price nor article id and is still stored, with 0 in both.
    c.lineas = {linea("    3", "1001", "TORNILLO 3/8", "     30,00", "1"),
                linea("    4", "1002", "TUERCA 3/8", "     10,00", "2"), linea("", "", "", "", ""),
                linea("     ", "", "", "", ""), linea("    1", "999999", "Flete sin cargo", "", "")};
    return c;
}

// A customer typed at the counter, without phone.
ComprobanteEnEdicion facturaClienteNuevo()
{
    // idCuenta 0 makes the save create the account, its address and its phone before the voucher,
    // so this voucher passes through steps that factura() skips.
    ComprobanteEnEdicion c = factura();
    c.idCuenta = 0;
    c.razonSocial = QStringLiteral("NUEVO CLIENTE SRL");
    c.cuit = QStringLiteral("30-99999999-9");
    c.telefono = QString();
    c.categoriaIVA = 4;
    c.descuentoCliente = 7.5;
    c.idVendedor = 2;
    // The values follow the order TIPO, CALLE, NRO, PISODPTO, CP, LOCALIDAD, PROVINCIA, PAIS. The
    // null QString in the fourth place is there on purpose: it has to reach its column as an empty
    // text, not as NULL.
    c.direccion = {QStringLiteral("Comercial"),    QStringLiteral("Rivadavia"),
                   QStringLiteral("3050"),         QString(),
                   QStringLiteral("7600"),         QStringLiteral("Mar del Plata"),
                   QStringLiteral("Buenos Aires"), QStringLiteral("Argentina")};
    // Letter 2 is B, so this voucher moves the counter with ID 201 and leaves 101, the one of
    // letter A, alone.
    c.letra = 2;
    return c;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every row of its _data table,
// so each case starts from a new fixture database with both counters of branch 1 at 41. A case may
// therefore leave triggers, vouchers or moved counters behind. The saves go through m_datos, while
// registro() and cuentas() check the result through m_db.
class TestGrabarComprobante : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void facturaDeClienteElegido();
    void clienteNuevoSinTelefono();
    void tiposDeComprobante_data();
    void tiposDeComprobante();
    void numeroYContador_data();
    void numeroYContador();
    void fallaEnCadaPaso_data();
    void fallaEnCadaPaso();
    void valoresRechazados_data();
    void valoresRechazados();
    void reglaDelNumero_data();
    void reglaDelNumero();
    void fueraDeLimites_data();
    void fueraDeLimites();
    void importesExactos_data();
    void importesExactos();
    void dosEstacionesMismoNumero();
    void esperaALaOtraEstacion_data();
    void esperaALaOtraEstacion();

private:
    QSqlRecord registro(const QString &sql) const;
    QList<int> cuentas() const;
    void verificarSinRastro(const QList<int> &antes) const;

    // Declared before m_datos so that the connection is also destroyed first when the members go
    // in reverse order.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TmFacturacion> m_datos;
};

void TestGrabarComprobante::init()
{
    // A failed QVERIFY here makes Qt Test skip the test function, so the tests can use m_db and
    // m_datos without checking them again.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isValid());
    m_datos = m_db->connect();
    QVERIFY(m_datos->Base.isOpen());
}

void TestGrabarComprobante::cleanup()
{
    // The station's connection goes before the database it is attached to.
    m_datos.reset();
    m_db.reset();
}

// Returns the first row of the query. On an SQL error or an empty result it warns and returns an
// empty record, whose fields read as invalid values: comparisons with a text or a nonzero number
// then fail, while one with 0 can still pass.
QSqlRecord TestGrabarComprobante::registro(const QString &sql) const
{
    QSqlDatabase db = m_db->side();
    QSqlQuery query(db);
    if (!query.exec(sql) || !query.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return {};
    }
    // The record is a copy, so its values outlive the query. finish() closes the select before the
    // commit, so no cursor is open at that point.
    const QSqlRecord fila = query.record();
    query.finish();
    db.commit();
    return fila;
}

// Row count of every table a save writes, and the two counters of branch 1.
QList<int> TestGrabarComprobante::cuentas() const
{
    // Indexes 0 to 5 are the row counts in the order of TablasEscritas, 6 is the counter of A at
    // branch 1 and 7 the one of B. The ID of a counter is the letter times 100 plus the branch: 1
    // * 100 + 1 = 101 and 2 * 100 + 1 = 201.
    QList<int> resultado;
    for (const QString &tabla : TablasEscritas)
        resultado << m_db->scalar(QStringLiteral("select count(*) from ") + tabla).toInt();
    resultado << m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = 101")).toInt();
    resultado << m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toInt();
    return resultado;
}

// Expects the cuentas() taken just before the refused save. A failed QCOMPARE returns only from
// this helper: the test is marked as failed, but the calling function goes on with its next line.
void TestGrabarComprobante::verificarSinRastro(const QList<int> &antes) const
{
    // The list includes the counter values, so a counter that moved without its voucher is noticed
    // even though no row was added.
    QCOMPARE(cuentas(), antes);
    QVERIFY(!m_datos->Base.inTransaction());
}

// The plain path: an existing customer, so the save writes the voucher, its lines and the counter,
// and the customer's tables keep their counts.
void TestGrabarComprobante::facturaDeClienteElegido()
{
    const QList<int> antes = cuentas();
    GrabadorComprobante grabador(*m_datos);
    const ResultadoGrabacion r = grabador.grabar(factura());
    QVERIFY(r.grabado);
    QCOMPARE(r.idCuenta, 1);
    // The letter appears only in the text for the operator. The NUMERO column holds the branch
    // with four digits and the number with eight, without the letter.
    QCOMPARE(r.numeroConLetra, QStringLiteral("A 0001-00000042"));
    QVERIFY(!m_datos->Base.inTransaction());

    // No account, address or phone; one voucher; the counter.
    const QList<int> despues = cuentas();
    QCOMPARE(despues.mid(0, 3), antes.mid(0, 3));
    QCOMPARE(despues[3], antes[3] + 1);
    // The counter of A takes the number of the voucher, from 41 to 42, and the one of B stays.
    QCOMPARE(despues[6], 42);
    QCOMPARE(despues[7], 41);

    const QSqlRecord v =
        registro(QStringLiteral("select * from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                     .arg(r.idComprobante));
    QCOMPARE(v.value(QStringLiteral("IDCTA")).toLongLong(), 1);
    QCOMPARE(v.value(QStringLiteral("NUMERO")).toString(), QStringLiteral("0001-00000042"));
    QCOMPARE(v.value(QStringLiteral("FECHA")).toDate(), QDate(2026, 4, 1));
    // Type 1 is stored as CODIGO 0. The other types are not stored one to one either;
    // tiposDeComprobante() has their codes.
    QCOMPARE(v.value(QStringLiteral("CODIGO")).toInt(), 0);
    QCOMPARE(v.value(QStringLiteral("IMPORTE")).toDouble(), 40.0);
    QCOMPARE(v.value(QStringLiteral("BONIFICACION")).toDouble(), 4.0);
    QCOMPARE(v.value(QStringLiteral("RECARGO")).toDouble(), 1.8);
    QCOMPARE(v.value(QStringLiteral("IVA1")).toDouble(), 7.94);
    QCOMPARE(v.value(QStringLiteral("IVA2")).toDouble(), 0.0);
    QCOMPARE(v.value(QStringLiteral("IMPUESTOS")).toDouble(), 0.0);
    // A new voucher owes its whole amount, so SALDO starts equal to TOTAL.
    QCOMPARE(v.value(QStringLiteral("SALDO")).toDouble(), 45.74);
    QCOMPARE(v.value(QStringLiteral("TOTAL")).toDouble(), 45.74);
    QCOMPARE(v.value(QStringLiteral("CANCELADA")).toInt(), 0);
    QCOMPARE(v.value(QStringLiteral("IDVENDEDOR")).toLongLong(), 1);
    // Both observations share one column with a bar between them. The second is empty here, which
    // leaves the bar at the end, and the bar counts towards the length limit of the column.
    QCOMPARE(v.value(QStringLiteral("OBSERVACIONES")).toString(), QStringLiteral("Entrega en local|"));

    // One movement per row with a quantity, in row order; blanks are no quantity.
    QSqlQuery q(m_db->side());
    QVERIFY(
        q.exec(QStringLiteral("select IDARTICULO, CANTIDAD, DETALLE, COSTO, FECHA from ARTICULOSMOVIMIENTOS "
                              "where IDCUENTASMOVIMIENTOS = %1 order by ID")
                   .arg(r.idComprobante)));
    QStringList filas;
    while (q.next())
        filas << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(q.value(0).toLongLong())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString())
                     .arg(q.value(3).toDouble())
                     .arg(q.value(4).toDate().toString(Qt::ISODate));
    // A sale takes goods out, so the quantities are stored negated: 3 becomes -3. The price of the
    // row goes to COSTO, and the free text row gets article 0 and cost 0 from its empty cells.
    QCOMPARE(filas, QStringList({QStringLiteral("1|-3|TORNILLO 3/8|30|2026-04-01"),
                                 QStringLiteral("2|-4|TUERCA 3/8|10|2026-04-01"),
                                 QStringLiteral("0|-1|Flete sin cargo|0|2026-04-01")}));
}

// Follows the links between the rows of a new customer: the account points to its address and
// phone, both point back to the account, and the voucher belongs to the id that the save returned.
void TestGrabarComprobante::clienteNuevoSinTelefono()
{
    const ComprobanteEnEdicion c = facturaClienteNuevo();
    GrabadorComprobante grabador(*m_datos);
    const ResultadoGrabacion r = grabador.grabar(c);
    QVERIFY(r.grabado);
    QVERIFY(r.idCuenta >= 100);
    QCOMPARE(r.numeroConLetra, QStringLiteral("B 0001-00000042"));

    const QSqlRecord cuenta =
        registro(QStringLiteral("select * from CUENTAS where IDCTA = %1").arg(r.idCuenta));
    QCOMPARE(cuenta.value(QStringLiteral("TIPO")).toInt(), 3);
    // The total of the voucher, 45.74, is not added to the account row; the amount owed is in the
    // SALDO of the voucher.
    QCOMPARE(cuenta.value(QStringLiteral("SALDO")).toDouble(), 0.0);
    QCOMPARE(cuenta.value(QStringLiteral("IVA")).toInt(), 4);
    QCOMPARE(cuenta.value(QStringLiteral("RAZONSOCIAL")).toString(), QStringLiteral("NUEVO CLIENTE SRL"));
    QCOMPARE(cuenta.value(QStringLiteral("CUIT")).toString(), QStringLiteral("30-99999999-9"));
    QCOMPARE(cuenta.value(QStringLiteral("DESCUENTO")).toDouble(), 7.5);
    QCOMPARE(cuenta.value(QStringLiteral("IDVENDEDOR")).toLongLong(), 2);

    const QSqlRecord dir = registro(QStringLiteral("select * from DIRECCIONES where IDDIRECCION = %1")
                                        .arg(cuenta.value(QStringLiteral("DOMICILIO")).toLongLong()));
    QCOMPARE(dir.value(QStringLiteral("IDCTA")).toLongLong(), r.idCuenta);
    QStringList texto;
    // NULL is written out as "<null>" because a null and an empty QString compare equal in Qt.
    // Without it the check on PISODPTO could not tell one from the other.
    for (const char *columna : {"TIPO", "CALLE", "NRO", "PISODPTO", "CP", "LOCALIDAD", "PROVINCIA", "PAIS"})
        texto << (dir.isNull(QLatin1String(columna)) ? QStringLiteral("<null>")
                                                     : dir.value(QLatin1String(columna)).toString());
    QCOMPARE(texto,
             QStringList({QStringLiteral("Comercial"), QStringLiteral("Rivadavia"), QStringLiteral("3050"),
                          QStringLiteral(""), QStringLiteral("7600"), QStringLiteral("Mar del Plata"),
                          QStringLiteral("Buenos Aires"), QStringLiteral("Argentina")}));

    // The phone row is created even though the customer gave no phone, so the link from the
    // account has a row to point to.
    const QSqlRecord tel = registro(QStringLiteral("select * from COMUNICACIONES where IDCOMUNICAR = %1")
                                        .arg(cuenta.value(QStringLiteral("COMUNICACIONES")).toLongLong()));
    QCOMPARE(tel.value(QStringLiteral("IDCTA")).toLongLong(), r.idCuenta);
    QCOMPARE(tel.value(QStringLiteral("TIPO")).toString(), QStringLiteral("Laboral"));
    QCOMPARE(tel.value(QStringLiteral("MEDIO")).toString(), QStringLiteral("Telefono"));
    // Needed besides the next comparison, which a NULL would pass too, since its text also equals
    // QString().
    QVERIFY(!tel.isNull(QStringLiteral("DETALLE")));
    QCOMPARE(tel.value(QStringLiteral("DETALLE")).toString(), QString());

    QCOMPARE(
        m_db->scalar(QStringLiteral("select IDCTA from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                         .arg(r.idComprobante))
            .toLongLong(),
        r.idCuenta);
    // The voucher is of letter B, so it is counter 201 that goes from 41 to 42.
    QCOMPARE(m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = 201")).toInt(), 42);
}

void TestGrabarComprobante::tiposDeComprobante_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<double>("recibo");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<double>("importe");
    // A debit note (type 2) and a credit note (type 3) keep the subtotal of 40 as IMPORTE. A
    // receipt (type 4) has a subtotal of 0, so its 150 cannot come from there.
    QTest::newRow("nota de debito") << 2 << 0.0 << 2 << 40.0;
    QTest::newRow("nota de credito") << 3 << 0.0 << 6 << 40.0;
    QTest::newRow("recibo") << 4 << 150.0 << 5 << 150.0;
}

void TestGrabarComprobante::tiposDeComprobante()
{
    QFETCH(int, tipo);
    QFETCH(double, recibo);
    QFETCH(int, codigo);
    QFETCH(double, importe);
    ComprobanteEnEdicion c = factura();
    c.tipoComprobante = tipo;
    c.recibo = recibo;
    // A receipt has no article lines and only a total. Clearing the lines is what makes the
    // expected count of movements 0 instead of 3.
    if (tipo == 4) {
        c.lineas.clear();
        c.totales = totales(0, 0, 0, 0, 0, 150);
    }
    GrabadorComprobante grabador(*m_datos);
    const ResultadoGrabacion r = grabador.grabar(c);
    QVERIFY(r.grabado);
    const QSqlRecord v =
        registro(QStringLiteral("select * from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                     .arg(r.idComprobante));
    QCOMPARE(v.value(QStringLiteral("CODIGO")).toInt(), codigo);
    QCOMPARE(v.value(QStringLiteral("IMPORTE")).toDouble(), importe);
    QCOMPARE(m_db->scalar(QStringLiteral(
                              "select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                              .arg(r.idComprobante))
                 .toInt(),
             tipo == 4 ? 0 : 3);
    if (tipo == 4) {
        QCOMPARE(v.value(QStringLiteral("IVA1")).toDouble(), 0.0);
        QCOMPARE(v.value(QStringLiteral("IVA2")).toDouble(), 0.0);
    }
}

void TestGrabarComprobante::numeroYContador_data()
{
    QTest::addColumn<int>("letra");
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("numeroGuardado");
    QTest::addColumn<int>("clave");
    QTest::addColumn<QString>("conLetra");
    // The voucher carries no proposal, so the number must be above the counter but need not follow
    // it: 123 is stored over 41 and the counter jumps to 123. The keys are 2 * 100 + 1 = 201 here
    // and 1 * 100 + 12 = 112 in the next row.
    QTest::newRow("B 1 123") << 2 << 1 << 123 << "0001-00000123" << 201 << "B 0001-00000123";
    // No counter row yet: any number starts it.
    QTest::newRow("A 12 345, contador nuevo")
        << 1 << 12 << 345 << "0012-00000345" << 112 << "A 0012-00000345";
}

void TestGrabarComprobante::numeroYContador()
{
    QFETCH(int, letra);
    QFETCH(int, sucursal);
    QFETCH(int, numero);
    QFETCH(QString, numeroGuardado);
    QFETCH(int, clave);
    QFETCH(QString, conLetra);
    ComprobanteEnEdicion c = factura();
    c.letra = letra;
    c.sucursal = sucursal;
    c.numero = numero;
    GrabadorComprobante grabador(*m_datos);
    const ResultadoGrabacion r = grabador.grabar(c);
    QVERIFY(r.grabado);
    QCOMPARE(r.numeroConLetra, conLetra);
    QCOMPARE(
        m_db->scalar(QStringLiteral("select NUMERO from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                         .arg(r.idComprobante))
            .toString(),
        numeroGuardado);
    QCOMPARE(m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = %1").arg(clave)).toInt(),
             numero);
    // The other letter's counter stays where it was.
    QCOMPARE(
        m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = %1").arg(letra == 1 ? 201 : 101))
            .toInt(),
        41);
}

// Each row installs one trigger that makes a single step of the save fail, and names the step, the
// message and the grid row that the error must carry. Row 0 means the failure belongs to no grid
// row.
void TestGrabarComprobante::fallaEnCadaPaso_data()
{
    QTest::addColumn<QString>("disparador"); // what the database refuses
    QTest::addColumn<int>("paso");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("fila");
    // Builds a trigger that refuses every insert in the given table. Position 10 lets the triggers
    // of lower position on the same table run before it.
    const auto alInsertarEn = [](const char *tabla) {
        return QStringLiteral("CREATE TRIGGER FALLA_PRUEBA FOR %1 ACTIVE BEFORE INSERT POSITION 10 AS "
                              "BEGIN EXCEPTION E_PRUEBA; END")
            .arg(QLatin1String(tabla));
    };
    // The account and the address share one message for the operator, so only the step tells these
    // two cases apart.
    QTest::newRow("1a cuenta") << alInsertarEn("CUENTAS") << int(PasoGrabacion::Cuenta)
                               << "Error al Grabar Direccion" << 0;
    QTest::newRow("1b direccion") << alInsertarEn("DIRECCIONES") << int(PasoGrabacion::Direccion)
                                  << "Error al Grabar Direccion" << 0;
    QTest::newRow("1c telefono") << alInsertarEn("COMUNICACIONES") << int(PasoGrabacion::Telefono)
                                 << "Error al Grabar Telefono" << 0;
    // The trigger is on update, not on insert: the account must be created first, and the failure
    // comes when its row is updated after the address and the phone.
    QTest::newRow("1d actualizar cliente")
        << "CREATE TRIGGER FALLA_PRUEBA FOR CUENTAS ACTIVE BEFORE UPDATE POSITION 10 AS BEGIN EXCEPTION "
           "E_PRUEBA; END"
        << int(PasoGrabacion::ActualizarCliente) << "Error al Actualizar Cliente" << 0;
    QTest::newRow("3 comprobante") << alInsertarEn("CUENTASMOVIMIENTOS") << int(PasoGrabacion::Comprobante)
                                   << "Error al Grabar Factura" << 0;
    // On update because the counter row of B at branch 1 already exists; an insert trigger would
    // not fire for it.
    QTest::newRow("4 contador") << "CREATE TRIGGER FALLA_PRUEBA FOR CODIGOS ACTIVE BEFORE UPDATE POSITION 10 "
                                   "AS BEGIN EXCEPTION E_PRUEBA; END"
                                << int(PasoGrabacion::NroFactura) << "Error al Grabar NroFactura" << 0;
    // The third line of the grid (its fifth row) is refused.
    QTest::newRow("5 tercera linea")
        << "CREATE TRIGGER FALLA_PRUEBA FOR ARTICULOSMOVIMIENTOS ACTIVE BEFORE INSERT POSITION 10 AS "
           "DECLARE N INTEGER; BEGIN "
           "N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'LINEAS') AS INTEGER), 0) + 1; "
           "RDB$SET_CONTEXT('USER_TRANSACTION', 'LINEAS', N); "
           "IF (N = 3) THEN EXCEPTION E_PRUEBA; END"
        << int(PasoGrabacion::Movimientos) << "Error al Grabar Movimientos" << 5;
    // This trigger fires on the commit of any transaction, so it looks for the number of the
    // voucher under test. Other commits on the same database pass because no stored voucher has
    // that number yet.
    QTest::newRow("6 commit")
        << "CREATE TRIGGER FALLA_PRUEBA ACTIVE ON TRANSACTION COMMIT POSITION 10 AS BEGIN "
           "IF (EXISTS(SELECT 1 FROM CUENTASMOVIMIENTOS WHERE NUMERO = '0001-00000042')) THEN "
           "EXCEPTION E_PRUEBA; END"
        << int(PasoGrabacion::Confirmar) << "Error al Grabar" << 0;
}

// Fails one step of a save, checks the error and that nothing stayed, then removes the obstacle
// and saves the same voucher from another connection. That second save shows that neither a lock
// nor a used number was left behind.
void TestGrabarComprobante::fallaEnCadaPaso()
{
    QFETCH(QString, disparador);
    QFETCH(int, paso);
    QFETCH(QString, mensaje);
    QFETCH(int, fila);
    // The exception has to exist before the trigger that names it is created.
    m_db->exec(QStringLiteral("CREATE EXCEPTION E_PRUEBA 'falla de prueba'"));
    m_db->exec(disparador);
    // Database triggers are read when a connection attaches.
    m_datos.reset();
    m_datos = m_db->connect();

    ComprobanteEnEdicion c = facturaClienteNuevo();
    // A fourth article line, so that the refused third one has lines before and after it. The
    // trigger for that case counts inserts in a variable of the transaction: the third insert
    // finds 2, makes it 3 and fails, which is row 5 of the grid because rows 3 and 4 are blank.
    c.lineas.push_back(linea("    2", "2001", "ARANDELA PLANA", "     19,98", "3"));
    const QList<int> antes = cuentas();
    GrabadorComprobante grabador(*m_datos);
    // Failures of a step arrive as ErrorGrabacion. A number taken by another station does not:
    // grabar() returns that one as a result with grabado false and a message.
    try {
        grabador.grabar(c);
        QFAIL("the save went through");
    } catch (const ErrorGrabacion &error) {
        QCOMPARE(int(error.paso()), paso);
        QCOMPARE(error.mensaje(), mensaje);
        QCOMPARE(error.fila(), fila);
        // The message is the general one of the step; the text of the database goes in detalle(),
        // which is where the cause can be read.
        QVERIFY2(error.detalle().contains(QStringLiteral("falla de prueba")), qPrintable(error.detalle()));
    }
    verificarSinRastro(antes);

    // Nothing stays locked: another station stores the same voucher, and this one still reads.
    m_db->exec(QStringLiteral("DROP TRIGGER FALLA_PRUEBA"));
    // Number 42 is free again because the counter went back to 41 with the rest of the failed
    // save.
    const std::unique_ptr<TmFacturacion> otra = m_db->connect();
    const ResultadoGrabacion r = GrabadorComprobante(*otra).grabar(c);
    QVERIFY(r.grabado);
    QCOMPARE(m_db->scalar(QStringLiteral(
                              "select count(*) from ARTICULOSMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
                              .arg(r.idComprobante))
                 .toInt(),
             4);
    // Read through the first station, so this also shows that its connection still works after the
    // failure and sees what the other one committed.
    QCOMPARE(m_datos->ValorCodigoEntero(201), 42);
}

// Values that cannot be stored, with the step that refuses each. Row 2 is lineas[1], since errors
// count from 1.
void TestGrabarComprobante::valoresRechazados_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("paso");
    QTest::addColumn<int>("fila");
    QTest::newRow("cantidad con decimales") << "cantidad"
                                            << "  2,5" << int(PasoGrabacion::Movimientos) << 2;
    QTest::newRow("cantidad con letras") << "cantidad"
                                         << "2x" << int(PasoGrabacion::Movimientos) << 2;
    QTest::newRow("importe de linea") << "importe"
                                      << "12.5" << int(PasoGrabacion::Movimientos) << 2;
    QTest::newRow("total") << "total"
                           << "abc" << int(PasoGrabacion::Comprobante) << 0;
    // Branch 100 of letter A would be the counter of letter B, branch 0.
    QTest::newRow("sucursal 100") << "sucursal"
                                  << "100" << int(PasoGrabacion::NroFactura) << 0;
    QTest::newRow("numero 0") << "numero"
                              << "0" << int(PasoGrabacion::NroFactura) << 0;
}

void TestGrabarComprobante::valoresRechazados()
{
    QFETCH(QString, caso);
    QFETCH(QString, valor);
    QFETCH(int, paso);
    QFETCH(int, fila);
    ComprobanteEnEdicion c = facturaClienteNuevo();
    // A bad quantity has to enter as cell text, so the row is built again with linea(). The
    // amounts are set straight on the voucher, as NaN when importe() cannot read the text.
    if (caso == QLatin1String("cantidad"))
        c.lineas[1] = linea(qPrintable(valor), "1002", "TUERCA 3/8", "     10,00", "2");
    else if (caso == QLatin1String("importe"))
        c.lineas[1].importe = importe(valor);
    else if (caso == QLatin1String("total"))
        c.totales.total = importe(valor);
    else if (caso == QLatin1String("sucursal"))
        c.sucursal = valor.toInt();
    else
        c.numero = valor.toInt();
    const QList<int> antes = cuentas();
    GrabadorComprobante grabador(*m_datos);
    try {
        grabador.grabar(c);
        QFAIL("the save went through");
    } catch (const ErrorGrabacion &error) {
        QCOMPARE(int(error.paso()), paso);
        QCOMPARE(error.fila(), fila);
    }
    // The customer is new, so a refusal at a late step such as Movimientos must also leave no
    // account, address or phone.
    verificarSinRastro(antes);
}

// The counter a window saw when it proposed the number decides: unchanged, the
// typed number is stored whatever it is; moved (another station issued), only a
// number above the counter now is.
void TestGrabarComprobante::reglaDelNumero_data()
{
    QTest::addColumn<int>("sucursal");
    QTest::addColumn<QVariantList>("visto"); // letter, branch, counter (-1: no row); empty: no proposal
    QTest::addColumn<int>("contador");       // of A at the branch when saving; -1: no row
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("mensaje"); // empty: stored
    // The placeholders are the typed number, the counter as it is now and that counter plus one.
    const QString otra = QStringLiteral("El numero A %1 no se grabo: otra estacion emitio hasta el A %2. "
                                        "Se propone el %3.");
    const QString sinPropuesta = QStringLiteral(
        "El numero A 0001-00000030 no se grabo: no sigue al ultimo emitido, el A 0001-00000041, "
        "y no fue propuesto en esta ventana. Se propone el 0001-00000042.");
    // The window saw 4200 and the counter is still 4200, so nobody else issued and 43 is stored.
    // The counter goes down to 43 with it, which is how a number typed wrong once gets corrected.
    QTest::newRow("arreglo de un error de tipeo") << 1 << QVariantList{1, 1, 4200} << 4200 << 43 << QString();
    // The counter moved from 41 to 45, but 50 is above 45, so it is stored.
    QTest::newRow("otra estacion, numero por encima") << 1 << QVariantList{1, 1, 41} << 45 << 50 << QString();
    // The counter moved from 41 to 42. The number must be above the counter, not equal to it, so
    // 42 is refused and 43 proposed.
    QTest::newRow("otra estacion, numero alcanzado")
        << 1 << QVariantList{1, 1, 41} << 42 << 42
        << otra.arg(QStringLiteral("0001-00000042"), QStringLiteral("0001-00000042"),
                    QStringLiteral("0001-00000043"));
    QTest::newRow("otra estacion, numero por debajo")
        << 1 << QVariantList{1, 1, 41} << 42 << 30
        << otra.arg(QStringLiteral("0001-00000030"), QStringLiteral("0001-00000042"),
                    QStringLiteral("0001-00000043"));
    // Without a proposal the rule is the one for a moved counter: 42 over 41 is stored, and 30 in
    // the next row is refused with a text that does not blame another station.
    QTest::newRow("sin propuesta, por encima") << 1 << QVariantList{} << 41 << 42 << QString();
    QTest::newRow("sin propuesta, por debajo") << 1 << QVariantList{} << 41 << 30 << sinPropuesta;
    // A proposal of another counter says nothing about this one.
    QTest::newRow("propuesta de otra sucursal") << 1 << QVariantList{1, 2, 41} << 41 << 30 << sinPropuesta;
    QTest::newRow("propuesta de otra letra") << 1 << QVariantList{2, 1, 41} << 41 << 30 << sinPropuesta;
    // A missing row counts as something seen: there was none then and there is none now, so the
    // counter has not changed and 5 is stored.
    QTest::newRow("sin fila al proponer ni al grabar")
        << 12 << QVariantList{1, 12, -1} << -1 << 5 << QString();
    // No row when the number was proposed and 7 when saving is a moved counter, so 5 is refused
    // and 8 proposed.
    QTest::newRow("otra estacion creo la fila")
        << 12 << QVariantList{1, 12, -1} << 7 << 5
        << otra.arg(QStringLiteral("0012-00000005"), QStringLiteral("0012-00000007"),
                    QStringLiteral("0012-00000008"));
}

void TestGrabarComprobante::reglaDelNumero()
{
    QFETCH(int, sucursal);
    QFETCH(QVariantList, visto);
    QFETCH(int, contador);
    QFETCH(int, numero);
    QFETCH(QString, mensaje);
    // factura() is of letter A, so the key is 100 plus the branch: 101 or 112.
    const int clave = 100 + sucursal;
    // Branch 1 already has its counter row and branch 12 has none, hence update or insert. With -1
    // nothing is written and the branch stays without a row.
    if (contador >= 0)
        m_db->exec(QStringLiteral("update or insert into CODIGOS (ID, VALOR) values (%1, %2) matching (ID)")
                       .arg(clave)
                       .arg(contador));
    ComprobanteEnEdicion c = factura();
    c.sucursal = sucursal;
    c.numero = numero;
    // An empty list leaves contadorVisto unset, which is not the same as a proposal made when the
    // row did not exist: that one is set, with nullopt as its value.
    if (!visto.isEmpty())
        c.contadorVisto =
            ContadorVisto{visto[0].toInt(), visto[1].toLongLong(),
                          visto[2].toInt() < 0 ? std::nullopt : std::optional<qint64>(visto[2].toLongLong())};
    // Taken after the counter was prepared, so that this change is not mistaken for a trace of the
    // save.
    const QList<int> antes = cuentas();
    const ResultadoGrabacion r = GrabadorComprobante(*m_datos).grabar(c);
    QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(r.grabado, mensaje.isEmpty());
    if (r.grabado) {
        // Stored under the typed number, and the counter follows it, down too.
        QCOMPARE(m_db->scalar(QStringLiteral("select NUMERO from CUENTASMOVIMIENTOS where "
                                             "IDCUENTASMOVIMIENTOS = %1")
                                  .arg(r.idComprobante))
                     .toString(),
                 Comprobante::NumeroAlmacenado(sucursal, numero));
        QCOMPARE(m_datos->ValorCodigoEntero(clave), numero);
        return;
    }
    verificarSinRastro(antes);
    // Only the refused cases get here, and all of them have a counter row, so contador is never -1
    // in these comparisons.
    QCOMPARE(r.numeroSiguiente, contador + 1);
    // The counter just read is what the window proposes from now on.
    QCOMPARE(r.contador.letra, 1);
    QCOMPARE(r.contador.sucursal, qint64(sucursal));
    QCOMPARE(r.contador.valor, std::optional<qint64>(contador));
    QVERIFY(!m_datos->Base.inTransaction());
}

// What its column would cut, round or overflow is refused before anything is written,
// with the reason for the operator.
void TestGrabarComprobante::fueraDeLimites_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("paso");
    QTest::addColumn<int>("fila");
    QTest::addColumn<QString>("detalle");
    // The end of the message for every amount above the limit. The amount itself is written before
    // it with a decimal comma and two decimals.
    const QString maximo = QStringLiteral(" excede el maximo admitido de 9999999999999,99");
    QTest::newRow("nombre de 51") << "nombre" << QString(51, u'N') << int(PasoGrabacion::Cuenta) << 0
                                  << "El nombre del cliente admite hasta 50 caracteres (tiene 51)";
    QTest::newRow("CUIT de 16") << "cuit" << QString(16, u'3') << int(PasoGrabacion::Cuenta) << 0
                                << "El CUIT admite hasta 15 caracteres (tiene 16)";
    QTest::newRow("telefono de 51") << "telefono" << QString(51, u'4') << int(PasoGrabacion::Telefono) << 0
                                    << "El telefono admite hasta 50 caracteres (tiene 51)";
    QTest::newRow("descuento del cliente 300")
        << "descuentoCliente"
        << "300" << int(PasoGrabacion::Cuenta) << 0 << "El descuento del cliente debe estar entre 0 y 100 %";
    // 256 is the length of the joined text: 128 characters of the first observation, the bar, and
    // 127 of the second. Each one alone would fit.
    QTest::newRow("observaciones de 256")
        << "observaciones" << QString(128, u'o') << int(PasoGrabacion::Comprobante) << 0
        << "Las observaciones admite hasta 255 caracteres (tiene 256)";
    QTest::newRow("descripcion de 51")
        << "descripcion" << QString(51, u'd') << int(PasoGrabacion::Movimientos) << 2
        << "La descripcion de la linea 2 admite hasta 50 caracteres (tiene 51)";
    // 2.000.000.000 x 99.999.999, which the column took as a negative amount.
    QTest::newRow("importe de linea enorme")
        << "importe"
        << "199999998000000000,00" << int(PasoGrabacion::Movimientos) << 2
        << QStringLiteral("El importe de la linea 2 (199999998000000000,00)") + maximo;
    // Within the limit but with a fraction of a cent, which a column of two decimals would round.
    QTest::newRow("importe de linea con tres decimales")
        << "importe"
        << "10,555" << int(PasoGrabacion::Movimientos) << 2
        << "El importe de la linea 2 (10,555) tiene mas de dos decimales";
    // One cent above the limit. The next row shows that the limit holds for the size of the
    // amount, below zero too.
    QTest::newRow("total de diez a la trece") << "total"
                                              << "10000000000000,00" << int(PasoGrabacion::Comprobante) << 0
                                              << QStringLiteral("El total (10000000000000,00)") + maximo;
    QTest::newRow("subtotal negativo enorme") << "subTotal"
                                              << "-10000000000000,00" << int(PasoGrabacion::Comprobante) << 0
                                              << QStringLiteral("El subtotal (-10000000000000,00)") + maximo;
}

void TestGrabarComprobante::fueraDeLimites()
{
    QFETCH(QString, caso);
    QFETCH(QString, valor);
    QFETCH(int, paso);
    QFETCH(int, fila);
    QFETCH(QString, detalle);
    ComprobanteEnEdicion c = facturaClienteNuevo();
    // Sets the one field the case names. The observations need two assignments, the second with
    // the first 127 characters of the value, and the last branch is the subtotal.
    if (caso == QLatin1String("nombre"))
        c.razonSocial = valor;
    else if (caso == QLatin1String("cuit"))
        c.cuit = valor;
    else if (caso == QLatin1String("telefono"))
        c.telefono = valor;
    else if (caso == QLatin1String("descuentoCliente"))
        c.descuentoCliente = valor.toDouble();
    else if (caso == QLatin1String("observaciones"))
        c.observacion1 = valor, c.observacion2 = valor.left(127);
    else if (caso == QLatin1String("descripcion"))
        c.lineas[1].descripcion = valor;
    else if (caso == QLatin1String("importe"))
        c.lineas[1].importe = importe(valor);
    else if (caso == QLatin1String("total"))
        c.totales.total = importe(valor);
    else
        c.totales.subTotal = importe(valor);
    const QList<int> antes = cuentas();
    try {
        GrabadorComprobante(*m_datos).grabar(c);
        QFAIL("the save went through");
    } catch (const ErrorGrabacion &error) {
        QCOMPARE(int(error.paso()), paso);
        QCOMPARE(error.fila(), fila);
        // The whole text is compared because these reasons come from the checks of the save and
        // not from the database, whose wording could vary.
        QCOMPARE(error.detalle(), detalle);
    }
    verificarSinRastro(antes);

    // One character, or one cent, less is stored.
    if (caso == QLatin1String("observaciones"))
        c.observacion2.chop(1);
    else if (caso == QLatin1String("descuentoCliente"))
        c.descuentoCliente = 100;
    else if (caso == QLatin1String("importe"))
        c.lineas[1].importe = 9999999999999.99;
    else if (caso == QLatin1String("total") || caso == QLatin1String("subTotal"))
        (caso == QLatin1String("total") ? c.totales.total : c.totales.subTotal) = -9999999999999.99;
    else
        (caso == QLatin1String("nombre")     ? c.razonSocial
         : caso == QLatin1String("cuit")     ? c.cuit
         : caso == QLatin1String("telefono") ? c.telefono
                                             : c.lineas[1].descripcion)
            .chop(1);
    // The same voucher with only the offending field corrected. The observations drop to 128 + 1 +
    // 126 = 255, the texts lose one character, the discount becomes 100, and the total or subtotal
    // takes the negative limit, so both ends of the range are tried. Number 42 is still free
    // because the refusal moved no counter.
    QVERIFY(GrabadorComprobante(*m_datos).grabar(c).grabado);
}

// Amounts up to the limit reach their NUMERIC(18,2) columns to the cent.
void TestGrabarComprobante::importesExactos_data()
{
    QTest::addColumn<QString>("importe");
    QTest::addColumn<QString>("guardado");
    // The first column is typed with a comma and the second is how the database writes the same
    // amount as text. The limit has 15 significant digits, as many as a double is sure to keep.
    QTest::newRow("el maximo") << "9999999999999,99"
                               << "9999999999999.99";
    QTest::newRow("el maximo negativo") << "-9999999999999,99"
                                        << "-9999999999999.99";
    QTest::newRow("trece cifras con centavos") << "1234567890123,45"
                                               << "1234567890123.45";
    // 4.35 has no exact binary form: times 100 it gives 434.99999999999994, and cutting instead of
    // rounding would store 4.34.
    QTest::newRow("centavos binarios") << "4,35"
                                       << "4.35";
    QTest::newRow("un centavo") << "0,01"
                                << "0.01";
}

void TestGrabarComprobante::importesExactos()
{
    QFETCH(QString, importe);
    QFETCH(QString, guardado);
    ComprobanteEnEdicion c = factura();
    // The local variable fetched above hides the function of the same name, so the call needs the
    // global scope operator.
    const double valor = ::importe(importe);
    // The same amount in all six totals, to try every column at once. They do not add up, and the
    // save stores them as they are.
    c.totales = totales(valor, valor, valor, valor, valor, valor);
    c.lineas = {linea("    1", "999999", "Importe al limite", qPrintable(importe), "")};
    const ResultadoGrabacion r = GrabadorComprobante(*m_datos).grabar(c);
    QVERIFY(r.grabado);
    // Cast to text in the database, so the comparison is on the stored digits and not on a double
    // read back, which could hide a difference.
    const QSqlRecord voucher = registro(
        QStringLiteral("select cast(IMPORTE as varchar(30)) as I, cast(BONIFICACION as varchar(30)) as B, "
                       "cast(RECARGO as varchar(30)) as R, cast(IVA1 as varchar(30)) as I1, "
                       "cast(IVA2 as varchar(30)) as I2, cast(SALDO as varchar(30)) as S "
                       "from CUENTASMOVIMIENTOS where IDCUENTASMOVIMIENTOS = %1")
            .arg(r.idComprobante));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(voucher.value(i).toString(), guardado);
    QCOMPARE(m_db->scalar(QStringLiteral("select cast(COSTO as varchar(30)) from ARTICULOSMOVIMIENTOS "
                                         "where IDCUENTASMOVIMIENTOS = %1")
                              .arg(r.idComprobante))
                 .toString(),
             guardado);
}

// Covers the whole exchange between the stations: the second is refused, is refused again with a
// lower number, and then saves with what the refusal gave it.
void TestGrabarComprobante::dosEstacionesMismoNumero()
{
    // Both stations proposed 42 from the counter's 41.
    const std::unique_ptr<TmFacturacion> otra = m_db->connect();
    GrabadorComprobante estacion1(*m_datos);
    GrabadorComprobante estacion2(*otra);
    ComprobanteEnEdicion primera = factura();
    primera.contadorVisto = ContadorVisto{1, 1, 41};
    QVERIFY(estacion1.grabar(primera).grabado);

    // Taken after the first station's save, so the comparison below covers only what the refused
    // one might leave.
    const QList<int> antes = cuentas();
    // A new customer, to see that the refusal creates no account either. The letter is changed to
    // A so that both vouchers use counter 101.
    ComprobanteEnEdicion segunda = facturaClienteNuevo();
    segunda.letra = 1;
    segunda.contadorVisto = ContadorVisto{1, 1, 41};
    const ResultadoGrabacion tomado = estacion2.grabar(segunda);
    QVERIFY(!tomado.grabado);
    QCOMPARE(tomado.numeroSiguiente, 43);
    QCOMPARE(tomado.mensaje,
             QStringLiteral("El numero A 0001-00000042 no se grabo: otra estacion emitio hasta "
                            "el A 0001-00000042. Se propone el 0001-00000043."));
    verificarSinRastro(antes);
    QVERIFY(!otra->Base.inTransaction());

    // While the proposal is the one made before the other station issued, a lower number is refused too.
    segunda.numero = 7;
    const ResultadoGrabacion anterior = estacion2.grabar(segunda);
    QVERIFY(!anterior.grabado);
    QCOMPARE(anterior.numeroSiguiente, 43);

    // Number and counter are taken together from the refusal. The window then has 42 as the
    // counter seen, which is also the current one, and 43 goes in.
    segunda.numero = tomado.numeroSiguiente;
    segunda.contadorVisto = tomado.contador;
    const ResultadoGrabacion r = estacion2.grabar(segunda);
    QVERIFY(r.grabado);
    QCOMPARE(m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = 101")).toInt(), 43);
    QCOMPARE(
        m_db->scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'"))
            .toInt(),
        1);
}

void TestGrabarComprobante::esperaALaOtraEstacion_data()
{
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("grabado");
    // If the other station commits, the counter is 42 when this one gets to read it, so its own 42
    // is refused. If it rolls back, the counter is still 41 and 42 is stored.
    QTest::newRow("la otra emite el 42") << true << false;
    QTest::newRow("la otra se arrepiente") << false << true;
}

void TestGrabarComprobante::esperaALaOtraEstacion()
{
    QFETCH(bool, confirma);
    QFETCH(bool, grabado);
    // Another station holds the counter row of A 0001 while this one saves.
    std::promise<bool> bloqueado;
    // The future tells this thread that the row is held, so the save cannot start before the other
    // station has made its update.
    std::future<bool> listo = bloqueado.get_future();
    const QString ruta = m_db->path();
    // Captures the promise by reference, which is valid because the thread is joined before this
    // function returns. No check that can return early may stand between here and the join:
    // destroying a thread not yet joined ends the program.
    std::thread otra([&bloqueado, ruta, confirma] {
        const QString nombre = QStringLiteral("otra-estacion");
        {
            // Opened inside the thread because Qt allows a connection to be used only by the
            // thread that created it. The inner block makes db and q go out of scope before
            // removeDatabase(), which needs the connection to be out of use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombre);
            db.setDatabaseName(ruta);
            db.setUserName(QStringLiteral("SYSDBA"));
            bool ok = db.open() && db.transaction();
            QSqlQuery q(db);
            // The update is not committed yet, so it keeps the counter row locked until the commit
            // or rollback below.
            ok = ok && q.exec(QStringLiteral("update CODIGOS set VALOR = 42 where ID = 101"));
            // Set also when something failed, or the main thread would wait forever in get().
            bloqueado.set_value(ok);
            // Holds the lock long enough for the save of the other thread to run into it.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            if (confirma)
                db.commit();
            else
                db.rollback();
            // Replacing the query frees the one bound to this connection before it is closed.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    });
    const bool ok = listo.get();
    ResultadoGrabacion r;
    // Without the lock the case would prove nothing, so the save is skipped. The check on ok waits
    // until after the join.
    if (ok) {
        ComprobanteEnEdicion c = factura();
        c.contadorVisto = ContadorVisto{1, 1, 41};
        r = GrabadorComprobante(*m_datos).grabar(c);
    }
    otra.join();
    QVERIFY(ok);
    QCOMPARE(r.grabado, grabado);
    if (!grabado)
        QCOMPARE(r.numeroSiguiente, 43);
    // 42 in both cases, written by the other station when it commits and by this one when the
    // other rolls back. The number of vouchers tells them apart: the other station moves only the
    // counter, so its commit leaves none.
    QCOMPARE(m_db->scalar(QStringLiteral("select VALOR from CODIGOS where ID = 101")).toInt(), 42);
    QCOMPARE(
        m_db->scalar(QStringLiteral("select count(*) from CUENTASMOVIMIENTOS where NUMERO = '0001-00000042'"))
            .toInt(),
        grabado ? 1 : 0);
}

// The .moc file has to be included after this because the class with Q_OBJECT is declared in a
// .cpp and not in a header.
FACTURACION_DATABASE_TEST_MAIN(TestGrabarComprobante)
#include "tst_grabar_comprobante.moc"
