// Logout and shutdown end the programs with SIGTERM, SIGINT or SIGHUP: each program
// closes its window and ends with success, and its database stays sound.
#include "Aplicacion.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class TestSenales : public QObject
{
    Q_OBJECT
private slots:
    void terminaLimpio_data();
    void terminaLimpio();
    void terminaConElAvisoDeArranque_data() { terminaLimpio_data(); }
    void terminaConElAvisoDeArranque();

private:
    // Starts the copy of a program, offscreen, and once it is up (still running after
    // a moment) sends it the signal and waits, bounded, for it to end.
    static void senalAlPrograma(const QString &copia, int senal, QProcess &proceso);
};

void TestSenales::senalAlPrograma(const QString &copia, int senal, QProcess &proceso)
{
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proceso.setProcessEnvironment(entorno);
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(copia, {});
    QVERIFY(proceso.waitForStarted(10000));
    QVERIFY(!proceso.waitForFinished(2500));
    QCOMPARE(::kill(static_cast<pid_t>(proceso.processId()), senal), 0);
    const bool termino = proceso.waitForFinished(10000);
    if (!termino)
        proceso.kill();
    QVERIFY2(termino, "the program did not end");
    QCOMPARE(proceso.exitStatus(), QProcess::NormalExit);
}

void TestSenales::terminaLimpio_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<int>("senal");
    for (const char *programa : {"Vantero", "Marquel"}) {
        QTest::addRow("%s SIGTERM", programa) << QString::fromLatin1(programa) << int(SIGTERM);
        QTest::addRow("%s SIGINT", programa) << QString::fromLatin1(programa) << int(SIGINT);
        QTest::addRow("%s SIGHUP", programa) << QString::fromLatin1(programa) << int(SIGHUP);
    }
}

void TestSenales::terminaLimpio()
{
    QFETCH(QString, programa);
    QFETCH(int, senal);
    TestDatabase db;
    QVERIFY(db.isValid());
    db.writeInicial();
    // The programs read Inicial.Ini next to themselves: a copy in the database's folder.
    const QString copia = QDir(db.folder()).filePath(programa);
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + programa, copia));

    // Up and connected, with its window shown, when the signal comes.
    QProcess proceso;
    senalAlPrograma(copia, senal, proceso);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(proceso.exitCode(), 0);
    QCOMPARE(db.scalar(QStringLiteral("select count(*) from EMPRESA")).toInt(), 1);
}

// A program that could not connect shows why and waits for the operator; logout
// still ends it.
void TestSenales::terminaConElAvisoDeArranque()
{
    QFETCH(QString, programa);
    QFETCH(int, senal);
    QTemporaryDir carpeta;
    QVERIFY(carpeta.isValid());
    QFile inicial(carpeta.filePath(QStringLiteral("Inicial.Ini")));
    QVERIFY(inicial.open(QIODevice::WriteOnly));
    inicial.write(QByteArray("[Servidor]\r\nBase=") +
                  QFile::encodeName(carpeta.filePath(QStringLiteral("no-existe.fdb"))) + "\r\n");
    inicial.close();
    const QString copia = carpeta.filePath(programa);
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + programa, copia));

    // The message about the connection is up when the signal comes.
    QProcess proceso;
    senalAlPrograma(copia, senal, proceso);
}

FACTURACION_TEST_MAIN(TestSenales)
#include "tst_senales.moc"
