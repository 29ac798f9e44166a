#pragma once

// A Firebird server of our own on loopback for the tests of several stations:
// scripts/servidor-prueba.sh starts it in a temporary folder with the test data and
// a database user that is not SYSDBA, and writes there the Inicial.Ini and
// Credenciales.ini a station reads. The test keeps a connection of its own,
// "servidor", for its checks.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <sys/types.h>

class ServidorDePrueba
{
public:
    ServidorDePrueba() = default;
    ServidorDePrueba(const ServidorDePrueba &) = delete;
    ServidorDePrueba &operator=(const ServidorDePrueba &) = delete;
    ~ServidorDePrueba()
    {
        QSqlDatabase::database(nombreConexion(), false).close();
        QSqlDatabase::removeDatabase(nombreConexion());
        if (m_iniciado)
            correr({QStringLiteral("detener"), carpeta()}, 30000);
    }

    static bool instalado() { return QFile::exists(QStringLiteral("/usr/sbin/firebird")); }

    // Starts the server on a port of this test process and connects to it; the
    // script's output in `salida` when it failed.
    bool iniciar(QString *salida)
    {
        if (!m_carpeta.isValid())
            return false;
        const int puerto = 31000 + static_cast<int>(QCoreApplication::applicationPid() % 1000);
        m_iniciado =
            correr({QStringLiteral("iniciar"), carpeta(), QString::number(puerto), QStringLiteral("--datos"),
                    QStringLiteral(FACTURACION_SOURCE_DIR "/tests/datos-prueba.sql")},
                   60000, salida);
        if (!m_iniciado)
            return false;
        QSqlDatabase base = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nombreConexion());
        base.setHostName(QStringLiteral("127.0.0.1"));
        base.setPort(puerto);
        base.setDatabaseName(QDir(carpeta()).filePath(QStringLiteral("distribuidora.fdb")));
        base.setUserName(QStringLiteral("CAJERO"));
        base.setPassword(clave());
        if (!base.open() && salida)
            *salida = base.lastError().text();
        return base.isOpen();
    }

    // The folder of the stations' settings.
    QString carpeta() const { return m_carpeta.path(); }
    int puerto() const { return QString::fromUtf8(leer(QStringLiteral("puerto"))).trimmed().toInt(); }
    // The server's process, to stop (SIGSTOP) and go on (SIGCONT).
    pid_t pid() const
    {
        return static_cast<pid_t>(QString::fromUtf8(leer(QStringLiteral("servidor.pid"))).trimmed().toInt());
    }

    // Writes in `destino` the settings of a station that reaches the server through
    // another port of loopback (a relay of the test's).
    bool escribirEstacionPor(int puertoIntermedio, const QString &destino) const
    {
        QString inicial = QString::fromUtf8(leer(QStringLiteral("Inicial.Ini")));
        inicial.replace(QRegularExpression(QStringLiteral("Host=127\\.0\\.0\\.1/\\d+")),
                        QStringLiteral("Host=127.0.0.1/%1").arg(puertoIntermedio));
        QFile nuevo(QDir(destino).filePath(QStringLiteral("Inicial.Ini")));
        if (inicial.isEmpty() || !nuevo.open(QIODevice::WriteOnly) || nuevo.write(inicial.toUtf8()) <= 0)
            return false;
        nuevo.close();
        const QString credenciales = QDir(destino).filePath(QStringLiteral("Credenciales.ini"));
        return QFile::copy(QDir(carpeta()).filePath(QStringLiteral("Credenciales.ini")), credenciales) &&
               QFile::setPermissions(credenciales, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Stops the server (SIGKILL, as in a crash, when `deGolpe`) or starts it again; the
    // test's own connection is closed first and opened again after.
    bool detener(bool deGolpe = false)
    {
        QSqlDatabase::database(nombreConexion(), false).close();
        return correr({deGolpe ? QStringLiteral("matar") : QStringLiteral("detener"), carpeta()}, 30000);
    }
    bool arrancar(QString *salida)
    {
        return correr({QStringLiteral("arrancar"), carpeta()}, 30000, salida) && conexion().open();
    }

    // One value read in a transaction of its own; null, with a warning, on an error.
    QVariant escalar(const QString &sql) const
    {
        QSqlDatabase base = conexion();
        base.transaction();
        QSqlQuery consulta(base);
        QVariant valor;
        if (consulta.exec(sql) && consulta.next())
            valor = consulta.value(0);
        else
            qWarning("%s: %s", qPrintable(sql), qPrintable(consulta.lastError().text()));
        consulta.finish();
        base.commit();
        return valor;
    }

    // The test's own connection.
    static QString nombreConexion() { return QStringLiteral("servidor"); }
    static QSqlDatabase conexion() { return QSqlDatabase::database(nombreConexion()); }

private:
    QByteArray leer(const QString &nombre) const
    {
        QFile archivo(QDir(carpeta()).filePath(nombre));
        return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
    }

    static bool correr(const QStringList &argumentos, int milisegundos, QString *salida = nullptr)
    {
        QProcess proceso;
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(QStringLiteral(FACTURACION_SOURCE_DIR "/scripts/servidor-prueba.sh"), argumentos);
        const bool termino = proceso.waitForFinished(milisegundos);
        if (!termino)
            proceso.kill();
        if (salida)
            *salida = QString::fromLocal8Bit(proceso.readAll());
        return termino && proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
    }

    QString clave() const
    {
        QFile archivo(QDir(carpeta()).filePath(QStringLiteral("Credenciales.ini")));
        if (!archivo.open(QIODevice::ReadOnly))
            return {};
        const QRegularExpression linea(QStringLiteral("^Clave=(.*)$"), QRegularExpression::MultilineOption);
        return linea.match(QString::fromUtf8(archivo.readAll()).remove(QLatin1Char('\r'))).captured(1);
    }

    QTemporaryDir m_carpeta;
    bool m_iniciado = false;
};
