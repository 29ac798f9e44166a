#pragma once

#include <memory>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Connection;
class TmFacturacion;

// The authorizer service's heartbeat (ELECTRONICA_AUTORIZADOR), written on an
// attachment of its own so that a beat never lands inside a fiscal state's
// transaction, and stamped with the server's clock, which every station reads alike.
// Only Iniciar throws: a beat or an error that cannot be written now is the next
// one's to write.
class LatidoAutorizador
{
public:
    explicit LatidoAutorizador(TmFacturacion &datos);
    ~LatidoAutorizador();

    // The row of this run: this machine and process, started now, not stopped.
    // Throws DbError.
    void Iniciar();
    // What it does now. Written when it changed and half a second passed since the
    // last write, or two seconds passed: a request's steps do not each cost a commit.
    void Latir(const QString &actividad);
    void Error(const QString &texto);
    // A clean end (the administrator stopped it, or the machine shuts down).
    void Detenido();

private:
    // Throws DbError.
    void Ejecutar(const QStringList &sql, const QList<QPair<QString, QVariant>> &parametros);
    bool Escribir(const QStringList &sql, const QList<QPair<QString, QVariant>> &parametros);

    TmFacturacion &FDatos;
    std::unique_ptr<Connection> FConexion;
    QElapsedTimer FEscrito;
    QString FActividad;
};
