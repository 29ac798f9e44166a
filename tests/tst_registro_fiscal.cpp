// The reads the authorization makes for every voucher of a series (what must go
// first, ARCA's last number known here, both in one statement, the number proposed)
// on a fresh database: what they return, and that the engine reads as many records
// for them at a series of thousands of vouchers as at one of ten. Counted by the
// engine itself, not timed.
#include "DatabaseTestMain.h"
#include "Dataset.h"
#include "RegistroFiscal.h"
#include "TestDatabase.h"
#include "TmFacturacion.h"

#include <functional>
#include <memory>
#include <tuple>

class TestRegistroFiscal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lecturasNoCrecenConLaSerie_data();
    void lecturasNoCrecenConLaSerie();

private:
    // A series of `autorizados` authorized vouchers (numbers 1 to `autorizados`),
    // then one uncertain, one sending (stored after it, numbered after it), one rejected
    // and two ready; returns the first ready one's key.
    qint64 Sembrar(int ptoVta, int autorizados);
    // The records the program's attachment has read so far, through an index or not.
    qint64 Lecturas();

    std::unique_ptr<TestDatabase> m_base;
    std::unique_ptr<TmFacturacion> m_datos;
    qint64 m_conexion = 0;
};

void TestRegistroFiscal::init()
{
    m_base = std::make_unique<TestDatabase>();
    QVERIFY(m_base->isValid());
    m_datos = m_base->connect();
    Dataset propia(m_datos->Base, {QStringLiteral("select current_connection from RDB$DATABASE")});
    propia.open();
    m_conexion = propia.value(0).toLongLong();
    QVERIFY(m_conexion > 0);
}

void TestRegistroFiscal::cleanup()
{
    m_datos.reset();
    m_base.reset();
}

qint64 TestRegistroFiscal::Sembrar(int ptoVta, int autorizados)
{
    const qint64 base = ptoVta * qint64(1000000);
    // Whole thousands and a remainder: the engine's recursion stops at 1024 levels.
    m_base->exec(QStringLiteral("insert into COMPROBANTES_ELECTRONICOS (IDCUENTASMOVIMIENTOS, PTOVTA, "
                                "CBTETIPO, NUMERO, ESTADO) "
                                "with recursive n (i) as (select 1 from RDB$DATABASE union all "
                                "select i + 1 from n where i < 1000), "
                                "m (j) as (select 0 from RDB$DATABASE union all select j + 1 from m "
                                "where j < %2) "
                                "select %1 + j * 1000 + i, %3, 6, j * 1000 + i, 3 from n cross join m "
                                "where j * 1000 + i <= %4")
                     .arg(base)
                     .arg(autorizados / 1000)
                     .arg(ptoVta)
                     .arg(autorizados));
    const qint64 n = autorizados;
    const QString fila =
        QStringLiteral("insert into COMPROBANTES_ELECTRONICOS (IDCUENTASMOVIMIENTOS, PTOVTA, "
                       "CBTETIPO, NUMERO, ESTADO) values (%1, %2, 6, %3, %4)");
    m_base->exec(fila.arg(base + 900001).arg(ptoVta).arg(n + 1).arg(5));
    m_base->exec(fila.arg(base + 900002).arg(ptoVta).arg(0).arg(4));
    m_base->exec(fila.arg(base + 900003).arg(ptoVta).arg(n + 3).arg(1));
    m_base->exec(fila.arg(base + 900004).arg(ptoVta).arg(n + 4).arg(1));
    m_base->exec(fila.arg(base + 900005).arg(ptoVta).arg(n + 2).arg(2));
    return base + 900003;
}

qint64 TestRegistroFiscal::Lecturas()
{
    return m_base
        ->scalar(QStringLiteral("select r.MON$RECORD_IDX_READS + r.MON$RECORD_SEQ_READS "
                                "from MON$ATTACHMENTS a join MON$RECORD_STATS r on r.MON$STAT_ID = "
                                "a.MON$STAT_ID where a.MON$ATTACHMENT_ID = %1")
                     .arg(m_conexion))
        .toLongLong();
}

void TestRegistroFiscal::lecturasNoCrecenConLaSerie_data()
{
    // The engine plans by the index statistics: those of indexes made on an empty
    // table (a new database), and those recomputed on the rows (a restored backup).
    QTest::addColumn<bool>("recalculadas");
    QTest::newRow("base nueva") << false;
    QTest::newRow("estadisticas recalculadas") << true;
}

void TestRegistroFiscal::lecturasNoCrecenConLaSerie()
{
    QFETCH(bool, recalculadas);
    constexpr int Corta = 10;
    constexpr int Larga = 4000;
    const qint64 listoCorta = Sembrar(3, Corta);
    const qint64 listoLarga = Sembrar(4, Larga);
    // Before the program's first statement on the table is planned.
    for (const char *indice : {"PK_COMPROBANTES_ELECTRONICOS", "IX_CBTEELEC_SERIE", "IX_CBTEELEC_NUMERO"})
        if (recalculadas)
            m_base->exec(QStringLiteral("set statistics index ") + QLatin1String(indice));
    RegistroFiscal registro(*m_datos);

    // What each read returns: the sent vouchers by number, then the ready one up to
    // the key given; the last sent one's number; after it, the two ready ones.
    for (const auto &[pto, n, listo] : {std::tuple{3, Corta, listoCorta}, std::tuple{4, Larga, listoLarga}}) {
        const QList<FilaFiscal> cola = registro.Cola(pto, 6, listo);
        QCOMPARE(cola.size(), 3);
        QCOMPARE(cola[0].estado, EstadoFiscal::Incierto);
        QCOMPARE(cola[0].numero, qint64(n + 1));
        QCOMPARE(cola[1].estado, EstadoFiscal::Enviando);
        QCOMPARE(cola[1].numero, qint64(n + 2));
        QCOMPARE(cola[2].idComprobante, listo);
        QCOMPARE(registro.UltimoConocido(pto, 6), qint64(n + 2));
        QCOMPARE(registro.Propuesto(pto, 6), qint64(n + 5));
        // The queue and the last number in one statement: the same as read apart.
        const ColaSerie junta = registro.ColaConUltimo(pto, 6, listo);
        QCOMPARE(junta.ultimoConocido, qint64(n + 2));
        QCOMPARE(junta.filas.size(), cola.size());
        for (qsizetype i = 0; i < cola.size(); ++i) {
            QCOMPARE(junta.filas[i].idComprobante, cola[i].idComprobante);
            QCOMPARE(junta.filas[i].estado, cola[i].estado);
            QCOMPARE(junta.filas[i].numero, cola[i].numero);
        }
        // Up to no ready voucher: the doubts alone, and the number all the same.
        const ColaSerie dudas = registro.ColaConUltimo(pto, 6, 0);
        QCOMPARE(dudas.filas.size(), 2);
        QCOMPARE(dudas.ultimoConocido, qint64(n + 2));
    }
    QCOMPARE(registro.UltimoConocido(5, 6), qint64(0));
    QCOMPARE(registro.Propuesto(5, 6), qint64(1));
    // A series without a voucher: no queue, no number.
    const ColaSerie vacia = registro.ColaConUltimo(5, 6, listoLarga);
    QVERIFY(vacia.filas.isEmpty());
    QCOMPARE(vacia.ultimoConocido, qint64(0));

    const QList<QPair<const char *, std::function<void(int, qint64)>>> lecturas = {
        {"Cola", [&](int pto, qint64 listo) { registro.Cola(pto, 6, listo); }},
        {"ColaConUltimo", [&](int pto, qint64 listo) { registro.ColaConUltimo(pto, 6, listo); }},
        {"UltimoConocido", [&](int pto, qint64) { registro.UltimoConocido(pto, 6); }},
        {"Propuesto", [&](int pto, qint64) { registro.Propuesto(pto, 6); }},
    };
    for (const auto &[nombre, leer] : lecturas) {
        const auto contar = [&](int pto, qint64 listo) {
            const qint64 antes = Lecturas();
            leer(pto, listo);
            return Lecturas() - antes;
        };
        const qint64 corta = contar(3, listoCorta);
        const qint64 larga = contar(4, listoLarga);
        QVERIFY2(larga <= corta + 2,
                 qPrintable(QStringLiteral("%1 read %2 records at a series of %3 and %4 at "
                                           "one of %5")
                                .arg(QLatin1String(nombre))
                                .arg(corta)
                                .arg(Corta)
                                .arg(larga)
                                .arg(Larga)));
    }
}

FACTURACION_DATABASE_TEST_MAIN(TestRegistroFiscal)
#include "tst_registro_fiscal.moc"
