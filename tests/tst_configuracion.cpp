// Settings files: Inicial.Ini, the credentials file and the INI reader/writer; where an
// installed station reads them, and when its engine's lock folder lets a program start.
#include "Aplicacion.h"
#include "Credentials.h"
#include "EmbeddedEngine.h"
#include "IniFile.h"
#include "Plataforma.h"
#include "TestMain.h"
#include "TFImpresoras.h"
#include "TmFacturacion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sys/stat.h>

// Tests how the program reads, refuses and saves its settings files, which folder it takes them
// from, and when the engine's lock folder forbids a start. Slots ending in _data fill a table, and
// Qt Test runs the slot of the same name without that ending once per row. Nearly every test
// builds its files in a temporary folder of its own, calls the code under test, then compares
// values, messages or the exact bytes on disk. No data members are shared, but two tests change
// folders held by Plataforma for the whole process and put them back through a scope guard.
class TestConfiguracion : public QObject
{
    Q_OBJECT
private slots:
    void inicial_data();
    void inicial();
    void iniLiteralValues();
    void iniWritePreservesOtherLines();
    void iniUnwritable();
    void credentials_data();
    void credentials();
    void archivoQueNoSeLee_data();
    void archivoQueNoSeLee();
    void guardarReemplazaElEnlace();
    void iniConMarcaUtf8();
    void asignacionDeImpresoras_data();
    void asignacionDeImpresoras();
    void archivoDeConfiguracion_data();
    void archivoDeConfiguracion();
    void carpetaDeBloqueo_data();
    void carpetaDeBloqueo();

private:
    // Bytes go out exactly as given, because the file is not opened in text mode, so each test
    // chooses its own line endings. The file is closed on return, before the code under test opens
    // it. A failed QVERIFY here marks the test as failed but leaves only this helper; the calling
    // test runs on.
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
};

void TestConfiguracion::inicial_data()
{
    QTest::addColumn<QByteArray>("contenido"); // empty: no file at all
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QString>("nombreBase");
    QTest::newRow("sin archivo") << QByteArray() << true << "distribuidora";
    // A host made only of blanks counts as no host: the database name comes out without a "host:"
    // prefix.
    QTest::newRow("host en blanco") << QByteArray("[Servidor]\r\nHost=   \r\n") << true << "distribuidora";
    // The backslashes are doubled for C++ only. The file holds C:\datos\distribuidora.gdb, which
    // must come through unchanged, with no escape handling, after "servidor:".
    QTest::newRow("host y ruta windows")
        << QByteArray("[Servidor]\r\nHost=servidor\r\nBase=C:\\datos\\distribuidora.gdb\r\n") << true
        << "servidor:C:\\datos\\distribuidora.gdb";
    // Lower-case names and bare LF endings must work as well as the usual form. With no host, the
    // name is the base path alone.
    QTest::newRow("monitor apagado LF")
        << QByteArray("[servidor]\nmonitor=0\nbase=/srv/d.fdb\n") << false << "/srv/d.fdb";
    // A value that is not a number leaves the monitor at its default, on.
    QTest::newRow("monitor no numerico")
        << QByteArray("[Servidor]\r\nMonitor=yes\r\n") << true << "distribuidora";
    // 0x0 is read as the number zero and turns the monitor off. Were it taken for text like "yes",
    // the default would leave it on.
    QTest::newRow("monitor hexadecimal cero")
        << QByteArray("[Servidor]\r\nMonitor=0x0\r\n") << false << "distribuidora";
    // The prefix may be in capitals: 0X1F is 31, and a value other than zero means on.
    QTest::newRow("monitor hexadecimal")
        << QByteArray("[Servidor]\r\nMonitor=0X1F\r\n") << true << "distribuidora";
}

void TestConfiguracion::inicial()
{
    QFETCH(QByteArray, contenido);
    QFETCH(bool, monitor);
    QFETCH(QString, nombreBase);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicial.Ini"));
    // Without content the file is not created at all, so that row tests a missing path and not an
    // empty file.
    if (!contenido.isEmpty())
        write(path, contenido);
    const ConfiguracionInicial configuracion = ConfiguracionInicial::leer(path);
    QCOMPARE(configuracion.monitor, monitor);
    QCOMPARE(configuracion.nombreBase(), nombreBase);
}

void TestConfiguracion::iniLiteralValues()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    // On disk, A has blanks on both sides of its value and D reads \\srv\cola, a printer share
    // whose leading double backslash must survive.
    write(path, "; comentario\r\n[ImpresorasFacturas]\r\nA = 0x10 \r\nB=-1\r\nC=abc\r\nD=\\\\srv\\cola\r\n");
    const IniFile ini(path);
    // Section and key are asked for in lower case although the file has capitals, so names must
    // match regardless of case. The blanks are dropped and 0x10 gives 16.
    QCOMPARE(ini.readInteger(QStringLiteral("impresorasfacturas"), QStringLiteral("a"), -1), 16);
    // The default, 7, differs from the stored -1, so getting -1 proves that the value was read and
    // not replaced by the default.
    QCOMPARE(ini.readInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("B"), 7), -1);
    QCOMPARE(ini.readInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("C"), -1), -1);
    QCOMPARE(ini.readString(QStringLiteral("ImpresorasFacturas"), QStringLiteral("D"), QString()),
             QStringLiteral("\\\\srv\\cola"));
    // D exists, but under [ImpresorasFacturas]. A key is looked up only in the section asked for,
    // so the default comes back.
    QCOMPARE(ini.readString(QStringLiteral("Otra"), QStringLiteral("D"), QStringLiteral("def")),
             QStringLiteral("def"));
}

void TestConfiguracion::iniWritePreservesOtherLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    write(path, "[Otra]\nZ=1\n\n[ImpresorasFacturas]\nA=2\n");
    IniFile ini(path);
    // The three writes cover three cases: A exists and is changed in place, B is new and goes at
    // the end of its section, and K needs a new section at the end of the file.
    ini.writeInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("A"), -1);
    ini.writeInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("B"), 3);
    ini.writeString(QStringLiteral("Nueva"), QStringLiteral("K"), QStringLiteral("v"));
    QVERIFY(ini.save());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared, so the blank line, the [Otra] section and the LF endings must
    // all survive the save.
    QCOMPARE(file.readAll(), QByteArray("[Otra]\nZ=1\n\n[ImpresorasFacturas]\nA=-1\nB=3\n[Nueva]\nK=v\n"));

    // With no earlier file there are no line endings to keep, and the new file is written with CR
    // LF.
    IniFile nuevo(dir.filePath(QStringLiteral("nuevo.ini")));
    nuevo.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 1);
    QVERIFY(nuevo.save());
    QFile creado(nuevo.path());
    QVERIFY(creado.open(QIODevice::ReadOnly));
    QCOMPARE(creado.readAll(), QByteArray("[S]\r\nA=1\r\n"));
}

void TestConfiguracion::iniUnwritable()
{
    // The test relies on this folder not existing at the root of the machine that runs it.
    IniFile ini(QStringLiteral("/nonexistent-folder/Impresoras.ini"));
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("A"), 1);
    QVERIFY(!ini.save());
    // The reason is the operator's to read: the file and why, in Spanish.
    QString motivo;
    // The reason is an optional argument: the call above fails the same way without it, and a
    // second attempt after a failure must fail again.
    QVERIFY(!ini.save(&motivo));
    QCOMPARE(motivo,
             QStringLiteral(
                 "No se puede escribir el archivo /nonexistent-folder/Impresoras.ini: la carpeta no existe"));
}

// Credentials only their owner may read and change are used, or their owner and the
// operators' group may read; any other mode is refused.
void TestConfiguracion::credentials_data()
{
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("deOperadores");
    QTest::addColumn<bool>("usadas");
    QTest::newRow("600") << 0600 << false << true;
    QTest::newRow("400") << 0400 << false << true;
    QTest::newRow("644 legible por otros") << 0644 << false << false;
    // This row and the next have the same mode and opposite results. Group reading is accepted
    // only when the file's group is the operators' one.
    QTest::newRow("640 legible por otro grupo") << 0640 << false << false;
    QTest::newRow("640 legible por los operadores") << 0640 << true << true;
    // Being the operators' group gives the right to read, not to write: 0660 is refused where 0640
    // was accepted.
    QTest::newRow("660 modificable por los operadores") << 0660 << true << false;
    QTest::newRow("644 de los operadores, legible por otros") << 0644 << true << false;
    QTest::newRow("620 modificable por el grupo") << 0620 << false << false;
    QTest::newRow("602 modificable por otros") << 0602 << false << false;
}

void TestConfiguracion::credentials()
{
    QFETCH(int, modo);
    QFETCH(bool, deOperadores);
    QFETCH(bool, usadas);
    QTemporaryDir dir;
    const QString path = dir.filePath(Credentials::fileName());
    // Asked before the file exists, to show that a missing file gives the default user.
    QCOMPARE(Credentials::load(dir.path()).user, QStringLiteral("SYSDBA"));
    write(path, "[Base]\r\nUsuario=cajero\r\nClave=s3creta\r\n");
    // The mode is set after writing because 0400 would stop an ordinary user from opening the file
    // to write. Using chmod also gives the exact mode, which the umask could alter at creation.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(modo)) == 0);
    // The file's own group stands for the operators' one, which this machine may lack.
    const QString grupo = QFileInfo(path).group();
    // The suffix makes a name that differs from the file's real group, so the file counts as
    // belonging to some other group.
    const Credentials leidas =
        Credentials::load(dir.path(), deOperadores ? grupo : grupo + QStringLiteral("-otro"));
    QCOMPARE(leidas.user, usadas ? QStringLiteral("cajero") : QStringLiteral("SYSDBA"));
    QCOMPARE(leidas.password, usadas ? QStringLiteral("s3creta") : QString());
    // The warning is empty exactly when the file was used, so a refusal cannot pass in silence.
    QCOMPARE(leidas.warning.isEmpty(), usadas);
    QVERIFY(usadas || leidas.warning.contains(path));
    // The password must not leak into the warning, whether the file was used or refused.
    QVERIFY(!leidas.warning.contains(QStringLiteral("s3creta")));
}

// A settings file planted by someone else is never read: a link (even to a good
// file), a pipe (which would make the program wait for a writer) or a file too large
// to be settings. The program goes on with its defaults and says why.
void TestConfiguracion::archivoQueNoSeLee_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("enlace") << "enlace"
                            << "es un enlace";
    QTest::newRow("tuberia") << "tuberia"
                             << "no es un archivo comun";
    QTest::newRow("carpeta") << "carpeta"
                             << "no es un archivo comun";
    QTest::newRow("demasiado grande") << "grande"
                                      << "demasiado grande";
    QTest::newRow("binario") << "binario"
                             << "no es un archivo de texto de configuracion";
    QTest::newRow("no utf8") << "latin1"
                             << "no es un archivo de texto de configuracion";
}

void TestConfiguracion::archivoQueNoSeLee()
{
    QFETCH(QString, clase);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    const QString bueno = dir.filePath(QStringLiteral("bueno.ini"));
    // The link's target is a valid file with a host. If the link were followed, the host would be
    // "servidor" and the check for an empty one would fail.
    write(bueno, "[Servidor]\r\nHost=servidor\r\n");
    const QString path = dir.filePath(QStringLiteral("Inicial.Ini"));
    // mkfifo takes the name as the system's own bytes, not as a QString.
    const QByteArray nombre = QFile::encodeName(path);
    // Each branch puts a different thing at the same path. The pipe has no writer, so an ordinary
    // open for reading would block. The binary content gives its length because a plain C string
    // would end at the zero byte, and the Latin-1 one holds a lone 0xF3, which is not valid UTF-8
    // there.
    if (clase == QLatin1String("enlace"))
        QVERIFY(QFile::link(bueno, path));
    else if (clase == QLatin1String("tuberia"))
        QVERIFY(::mkfifo(nombre.constData(), 0600) == 0);
    else if (clase == QLatin1String("carpeta"))
        QVERIFY(QDir().mkpath(path));
    else if (clase == QLatin1String("binario"))
        write(path, QByteArray("[Servidor]\r\nHost=servidor\r\n\0\x01\x02\xff", 30));
    else if (clase == QLatin1String("latin1"))
        write(path, "[Servidor]\r\nHost=servidor\r\nBase=/srv/facturaci\xf3n.fdb\r\n");
    else
        write(path, "[Servidor]\r\nHost=servidor\r\n" + QByteArray(2 * 1024 * 1024, ';'));
    QElapsedTimer reloj;
    reloj.start();
    const ConfiguracionInicial leida = ConfiguracionInicial::leer(path);
    QVERIFY2(reloj.elapsed() < 5000, "reading the settings waited");
    // The large, binary and Latin-1 files all start with a good Host line. An empty host therefore
    // shows that a refused file is dropped whole, not used up to the bad part.
    QVERIFY(leida.host.isEmpty());
    QCOMPARE(leida.base, QStringLiteral("distribuidora"));
    QVERIFY2(leida.problema.contains(motivo), qPrintable(leida.problema));
    QVERIFY(leida.problema.contains(path));
}

// Saving writes a new file in the folder and puts it in the place of the old name:
// a link planted there is replaced, and the file it pointed to is left untouched.
void TestConfiguracion::guardarReemplazaElEnlace()
{
    QTemporaryDir dir;
    const QString ajeno = dir.filePath(QStringLiteral("ajeno"));
    write(ajeno, "solo del dueño\n");
    // The target is left open to its owner only, so the group permission checked on the saved file
    // cannot have come from it.
    QFile::setPermissions(ajeno, QFile::ReadOwner | QFile::WriteOwner);
    const QString path = dir.filePath(QStringLiteral("Impresoras.ini"));
    QVERIFY(QFile::link(ajeno, path));
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("A"), 2);
    QVERIFY(ini.save());
    QFile original(ajeno);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), QByteArray("solo del dueño\n"));
    QVERIFY(!QFileInfo(path).isSymLink());
    // A new IniFile is used so that the value comes from the disk and not from the object that
    // wrote it.
    QCOMPARE(IniFile(path).readInteger(QStringLiteral("ImpresorasFacturas"), QStringLiteral("A"), -1), 2);
    // Shared by the operators of the machine: their group may change it, nobody else.
    const QFile::Permissions modo = QFileInfo(path).permissions();
    QVERIFY(modo & QFile::WriteGroup);
    QVERIFY(!(modo & QFile::WriteOther));
    // The two are "ajeno" and "Impresoras.ini". Hidden files are counted too, so a leftover whose
    // name starts with a dot would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
}

// Some editors put a UTF-8 mark first: the first section is still read.
void TestConfiguracion::iniConMarcaUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Inicial.Ini"));
    // If the mark stayed in front of the bracket, the first line would not be seen as a section
    // and Host would belong to none.
    write(path, "\xEF\xBB\xBF[Servidor]\r\nHost=servidor\r\n");
    const ConfiguracionInicial leida = ConfiguracionInicial::leer(path);
    QCOMPARE(leida.host, QStringLiteral("servidor"));
    // The mark must not make the file count as binary either, so no problem is reported.
    QCOMPARE(leida.problema, QString());
}

// The printer assignment is read only when printing. One that would be ignored, and
// send the invoices to the default printer, is told at start-up as the other two files
// are; an assignment that can be followed, or none at all, says nothing.
void TestConfiguracion::asignacionDeImpresoras_data()
{
    QTest::addColumn<QString>("clase");
    QTest::addColumn<QString>("motivo"); // empty: nothing to say
    QTest::newRow("sin archivo") << "ninguno" << QString();
    QTest::newRow("bueno") << "bueno" << QString();
    QTest::newRow("enlace") << "enlace"
                            << "es un enlace y se ignora";
    QTest::newRow("tuberia") << "tuberia"
                             << "no es un archivo comun y se ignora";
    QTest::newRow("demasiado grande") << "grande"
                                      << "es demasiado grande";
    QTest::newRow("basura binaria") << "binario"
                                    << "no es un archivo de texto de configuracion";
    // The same file has B=0x1, which is a valid hexadecimal position, so the message names A alone
    // and uses the singular.
    QTest::newRow("posicion que no es numero")
        << "letra"
        << "seccion [ImpresorasFacturas]: A=abc no es la posicion de una "
           "impresora y se ignora.";
    // "2x" starts with a digit but is not a number as a whole, so it is refused too. Two bad
    // entries are joined by "y" and take the plural wording.
    QTest::newRow("dos posiciones malas") << "letras"
                                          << "A=uno y B=2x no son posiciones de impresoras y se ignoran.";
}

void TestConfiguracion::asignacionDeImpresoras()
{
    QFETCH(QString, clase);
    QFETCH(QString, motivo);
    QTemporaryDir dir;
    // The old folder is captured here, before the next statement replaces it. The guard also runs
    // when a check fails and returns early, so later tests do not inherit a temporary folder that
    // is gone.
    const auto devolver =
        qScopeGuard([antes = Plataforma::carpetaSistema()] { Plataforma::fijarCarpetaSistema(antes); });
    Plataforma::fijarCarpetaSistema(dir.path());
    // The path must be asked for after the system folder is changed, since it is built from that
    // folder.
    const QString path = TFImpresoras::Archivo();
    QCOMPARE(path, dir.filePath(QStringLiteral("Impresoras.ini")));
    const QString bueno = dir.filePath(QStringLiteral("bueno.ini"));
    // B=-1 is a legal value: the row that copies this file expects no notice.
    write(bueno, "[ImpresorasFacturas]\r\nA=1\r\nB=-1\r\n");
    // "ninguno" matches no branch, so the file stays missing; bueno.ini is there under another
    // name and must not be noticed.
    if (clase == QLatin1String("bueno"))
        QVERIFY(QFile::copy(bueno, path));
    else if (clase == QLatin1String("enlace"))
        QVERIFY(QFile::link(bueno, path));
    else if (clase == QLatin1String("tuberia"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (clase == QLatin1String("grande"))
        write(path, "[ImpresorasFacturas]\r\nA=1\r\n" + QByteArray(300 * 1024, ';'));
    else if (clase == QLatin1String("binario"))
        write(path, QByteArray("\x7f"
                               "ELF\x02\x01\x01\0\0\0",
                               10));
    else if (clase == QLatin1String("letra"))
        write(path, "[ImpresorasFacturas]\r\nA=abc\r\nB=0x1\r\n");
    else if (clase == QLatin1String("letras"))
        write(path, "[ImpresorasFacturas]\nA=uno\nB=2x\n");
    const QString aviso = TFImpresoras::Revisar();
    if (motivo.isEmpty()) {
        QCOMPARE(aviso, QString());
        return;
    }
    QVERIFY2(aviso.contains(motivo), qPrintable(aviso));
    QVERIFY(aviso.contains(path));
    // Besides the reason and the path, the notice must tell the consequence: invoices will go to
    // the default printer.
    QVERIFY(aviso.contains(QStringLiteral("impresora predeterminada")));
}

void TestConfiguracion::archivoDeConfiguracion_data()
{
    QTest::addColumn<bool>("instalado");       // the program runs from the package's folder
    QTest::addColumn<bool>("enConfiguracion"); // the file is in the settings folder
    QTest::addColumn<bool>("enPrograma");      // the file is next to the program
    QTest::addColumn<QString>("esperada");     // "configuracion" or "programa"
    // Both files exist in this row and the next, and only the program's place differs. A build
    // ignores the settings folder, while an installed program prefers it.
    QTest::newRow("una compilacion lee su carpeta") << false << true << true << "programa";
    QTest::newRow("instalado lee /etc") << true << true << true << "configuracion";
    // An installed program falls back to its own folder only when the settings folder lacks the
    // file and its own has it. With neither, as in the next row, the answer is the settings
    // folder.
    QTest::newRow("instalado sin /etc lee el lugar de antes") << true << false << true << "programa";
    QTest::newRow("instalado sin archivo: /etc, con lo de omision")
        << true << false << false << "configuracion";
}

void TestConfiguracion::archivoDeConfiguracion()
{
    QFETCH(bool, instalado);
    QFETCH(bool, enConfiguracion);
    QFETCH(bool, enPrograma);
    QFETCH(QString, esperada);
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QDir dir(raiz.path());
    QVERIFY(dir.mkpath(QStringLiteral("usr/lib/facturacion")) &&
            dir.mkpath(QStringLiteral("etc/facturacion")) && dir.mkpath(QStringLiteral("build/bin")));
    const QString instalada = dir.filePath(QStringLiteral("usr/lib/facturacion"));
    const QString configuracion = dir.filePath(QStringLiteral("etc/facturacion"));
    // Running from the folder declared below as the package's is what makes the program count as
    // installed; build/bin stands for a build.
    const QString programa = instalado ? instalada : dir.filePath(QStringLiteral("build/bin"));
    Plataforma::fijarCarpetasInstalacion(instalada, configuracion);
    // These folders are held for the whole process, so they are set back to empty on every way
    // out, failed checks included.
    const auto restaurar = qScopeGuard([] { Plataforma::fijarCarpetasInstalacion({}, {}); });
    const QString nombre = QStringLiteral("Inicial.Ini");
    // Each pair ties a flag to the folder it governs. Files are created empty, because the choice
    // depends on the file being there and not on its content.
    for (const auto &[presente, carpeta] :
         {std::pair{enConfiguracion, configuracion}, std::pair{enPrograma, programa}}) {
        if (!presente)
            continue;
        QFile archivo(QDir(carpeta).filePath(nombre));
        QVERIFY(archivo.open(QIODevice::WriteOnly));
    }
    const QString carpetaEsperada = esperada == QLatin1String("programa") ? programa : configuracion;
    QCOMPARE(Plataforma::rutaConfiguracion(programa, nombre), QDir(carpetaEsperada).filePath(nombre));
}

void TestConfiguracion::carpetaDeBloqueo_data()
{
    QTest::addColumn<QString>("carpeta"); // "compartida", "enlace", "enlace roto", "falta"
    QTest::addColumn<bool>("comoRoot");
    QTest::addColumn<bool>("grupoOperadores"); // the folder's group is the operators'
    QTest::addColumn<QString>("rechazo");      // a piece of the refusal; empty: it may start
    QTest::newRow("operador") << "compartida" << false << true << QString();
    // Root is refused in a folder of the operators' group, but accepted two rows below when the
    // folder's group is another.
    QTest::newRow("root en la de los operadores") << "compartida" << true << true << "como root";
    // The link must be followed: it is the group of the folder behind it that counts.
    QTest::newRow("root por el enlace de la estacion") << "enlace" << true << true << "como root";
    QTest::newRow("root en la de una compilacion") << "compartida" << true << false << QString();
    // A link with no target means that the station's folder is missing, and the start is refused.
    // In the next row the path does not exist at all, and the start is allowed.
    QTest::newRow("falta la de la estacion") << "enlace roto" << false << true << "Falta la carpeta";
    QTest::newRow("falta la de una compilacion: la hace el motor") << "falta" << true << false << QString();
}

void TestConfiguracion::carpetaDeBloqueo()
{
    QFETCH(QString, carpeta);
    QFETCH(bool, comoRoot);
    QFETCH(bool, grupoOperadores);
    QFETCH(QString, rechazo);
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    const QDir dir(raiz.path());
    // The folder is made for every row, even those whose path leads elsewhere, because its group
    // is read further down.
    QVERIFY(dir.mkdir(QStringLiteral("bloqueo")));
    const QString bloqueo = dir.filePath(QStringLiteral("bloqueo"));
    QString ruta = bloqueo;
    // The prefix covers both "enlace" and "enlace roto". The second points to "no-esta", which is
    // never created; a symbolic link can be made without its target.
    if (carpeta.startsWith(QLatin1String("enlace"))) {
        ruta = dir.filePath(QStringLiteral("lock"));
        QVERIFY(QFile::link(
            carpeta == QLatin1String("enlace") ? bloqueo : dir.filePath(QStringLiteral("no-esta")), ruta));
    } else if (carpeta == QLatin1String("falta")) {
        ruta = dir.filePath(QStringLiteral("no-esta"));
    }
    // The test's own folder stands for the operators' one by its group.
    const QString grupo = QFileInfo(bloqueo).group();
    // Being root is passed as an argument, so those rows run under an ordinary account.
    const QString motivo =
        lockFolderRefusal(ruta, comoRoot, grupoOperadores ? grupo : grupo + QStringLiteral("-otro"));
    if (rechazo.isEmpty())
        QVERIFY2(motivo.isEmpty(), qPrintable(motivo));
    else
        QVERIFY2(motivo.contains(rechazo), qPrintable(motivo));
}

// The .moc file included after this line holds the meta-object code for the class. It is needed
// because a class with Q_OBJECT is defined here in a .cpp and not in a header; without it the
// program would not link.
FACTURACION_TEST_MAIN(TestConfiguracion)
#include "tst_configuracion.moc"
