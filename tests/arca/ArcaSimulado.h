#pragma once

// The stand-in of ARCA's services for a test, as ServidorDePrueba is for Firebird: makes
// the throwaway certificates in a temporary folder, starts arca_simulado on free loopback
// ports with a state file there, arms its faults, reads its state, and stops it (or kills
// it, as in a crash, and starts it again on the same ports with the same state).
#include <memory>
#include <QDateTime>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class ArcaSimulado
{
public:
    ArcaSimulado() = default;
    ~ArcaSimulado();
    ArcaSimulado(const ArcaSimulado &) = delete;
    ArcaSimulado &operator=(const ArcaSimulado &) = delete;

    // The CUIT of the taxpayer's test certificate.
    static qint64 cuit() { return 20123456786; }

    // Starts it; the program's output in `salida` when it did not start.
    bool iniciar(QString *salida = nullptr);
    bool detener();
    // SIGKILL, as in a crash: the state file keeps what was authorized.
    bool matar();
    // After detener() or matar(): the same ports, the same state.
    bool reiniciar(QString *salida = nullptr);

    // Arms the fault `falla` (names in tests/arca/README.md) for the next request of its
    // operation, or of `operacion` when given.
    bool armar(const QString &falla, int ms = 0, const QString &operacion = {});
    bool desarmar();
    bool vencerTickets();
    // The stand-in's clock for the advance codes' dates (asking in time, the deadline to
    // report); an invalid time gives it back the machine's.
    bool fijarReloj(const QDateTime &ahora);

    QJsonObject estado() const;
    qint64 ultimoNumero(int ptoVta, int cbteTipo) const;
    // The stored voucher, empty when there is none.
    QJsonObject comprobante(int ptoVta, int cbteTipo, qint64 numero) const;

    QString carpeta() const { return m_carpeta.path(); }
    QString urlWsaa() const;
    QString urlWsfe() const;
    QString urlControl() const;
    // The CA a client must trust to reach the stand-in (and only for it).
    QString certificadoCa() const { return archivo(QStringLiteral("ca-tls.crt")); }
    QString certificadoContribuyente() const { return archivo(QStringLiteral("contribuyente.crt")); }
    QString claveContribuyente() const { return archivo(QStringLiteral("contribuyente.key")); }
    // A certificate of a CA the stand-in's WSAA does not trust.
    QString certificadoAjeno() const { return archivo(QStringLiteral("ajeno.crt")); }
    QString claveAjeno() const { return archivo(QStringLiteral("ajeno.key")); }
    // What the stand-in logged (requests, faults applied, requests refused).
    QString registro() const;

private:
    bool arrancar(quint16 puerto, quint16 control, QString *salida);
    bool pedir(const QByteArray &metodo, const QString &ruta, const QByteArray &cuerpo,
               QByteArray *respuesta) const;
    QString archivo(const QString &nombre) const;

    QTemporaryDir m_carpeta;
    std::unique_ptr<QProcess> m_proceso;
    quint16 m_puerto = 0;
    quint16 m_control = 0;
    mutable QByteArray m_registro;
};
