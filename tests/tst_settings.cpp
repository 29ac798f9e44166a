// Settings files: Inicial.Ini, the credentials file and the INI reader/writer.
#include "Aplicacion.h"
#include "Credentials.h"
#include "IniFile.h"
#include "TestMain.h"
#include "TmFacturacion.h"

#include <QFile>
#include <QTemporaryDir>

class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    void inicial_data();
    void inicial();
    void iniLiteralValues();
    void iniWritePreservesOtherLines();
    void iniUnwritable();
    void credentials();

private:
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

void TestSettings::inicial_data()
{
    QTest::addColumn<QByteArray>("contenido"); // empty: no file at all
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QString>("nombreBase");
    QTest::newRow("sin archivo") << QByteArray() << true << "distribuidora";
    QTest::newRow("host en blanco") << QByteArray("[Servidor]\r\nHost=   \r\n") << true << "distribuidora";
    QTest::newRow("host y ruta windows")
        << QByteArray("[Servidor]\r\nHost=servidor\r\nBase=C:\\datos\\distribuidora.gdb\r\n") << true
        << "servidor:C:\\datos\\distribuidora.gdb";
    QTest::newRow("monitor apagado LF")
        << QByteArray("[servidor]\nmonitor=0\nbase=/srv/d.fdb\n") << false << "/srv/d.fdb";
    QTest::newRow("monitor no numerico")
        << QByteArray("[Servidor]\r\nMonitor=yes\r\n") << true << "distribuidora";
    QTest::newRow("monitor hexadecimal cero")
        << QByteArray("[Servidor]\r\nMonitor=0x0\r\n") << false << "distribuidora";
    QTest::newRow("monitor hexadecimal")
        << QByteArray("[Servidor]\r\nMonitor=0X1F\r\n") << true << "distribuidora";
}

void TestSettings::inicial()
{
    QFETCH(QByteArray, contenido);
    QFETCH(bool, monitor);
    QFETCH(QString, nombreBase);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicial.Ini"));
    if (!contenido.isEmpty())
        write(path, contenido);
    const ConfiguracionInicial configuracion = ConfiguracionInicial::leer(path);
    QCOMPARE(configuracion.monitor, monitor);
    QCOMPARE(configuracion.nombreBase(), nombreBase);
}

void TestSettings::iniLiteralValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    write(path, "; comentario\r\n[ImpresorasFacturas]\r\nA = 0x10 \r\nB=-1\r\nC=abc\r\nD=\\\\srv\\cola\r\n");
    const IniFile ini(path);
    QCOMPARE(ini.readInteger(QStringLiteral("impresorasfacturas"), QStringLiteral("a"), -1), 16);
    QCOMPARE(ini.readInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("B"), 7), -1);
    QCOMPARE(ini.readInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("C"), -1), -1);
    QCOMPARE(ini.readString(QStringLiteral("ImpresorasFacturas"), QStringLiteral("D"), QString()),
             QStringLiteral("\\\\srv\\cola"));
    QCOMPARE(ini.readString(QStringLiteral("Otra"), QStringLiteral("D"), QStringLiteral("def")),
             QStringLiteral("def"));
}

void TestSettings::iniWritePreservesOtherLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    write(path, "[Otra]\nZ=1\n\n[ImpresorasFacturas]\nA=2\n");
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("A"), -1);
    ini.writeInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("B"), 3);
    ini.writeString(QStringLiteral("Nueva"), QStringLiteral("K"), QStringLiteral("v"));
    QVERIFY(ini.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Otra]\nZ=1\n\n[ImpresorasFacturas]\nA=-1\nB=3\n[Nueva]\nK=v\n"));

    IniFile nuevo(dir.filePath(QStringLiteral("nuevo.ini")));
    nuevo.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 1);
    QVERIFY(nuevo.save());
    QFile creado(nuevo.path());
    QVERIFY(creado.open(QIODevice::ReadOnly));
    QCOMPARE(creado.readAll(), QByteArray("[S]\r\nA=1\r\n"));
}

void TestSettings::iniUnwritable()
{
    IniFile ini(QStringLiteral("/nonexistent-folder/Impresoras.ini"));
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 1);
    QVERIFY(!ini.save());
}

void TestSettings::credentials()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Credentials::fileName());
    QCOMPARE(Credentials::load(dir.path()).user, QStringLiteral("SYSDBA"));
    write(path, "[Base]\r\nUsuario=cajero\r\nClave=s3creta\r\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Credentials leidas = Credentials::load(dir.path());
    QCOMPARE(leidas.user, QStringLiteral("cajero"));
    QCOMPARE(leidas.password, QStringLiteral("s3creta"));
    QVERIFY(leidas.warning.isEmpty());

    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    leidas = Credentials::load(dir.path());
    QVERIFY(leidas.password.isEmpty());
    QCOMPARE(leidas.user, QStringLiteral("SYSDBA"));
    QVERIFY(leidas.warning.contains(path));
    QVERIFY(!leidas.warning.contains(QStringLiteral("s3creta")));
}

FACTURACION_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
