#include "LatidoAutorizador.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

// As the columns keep them: a longer text is cut, never refused.
QString Cortar(const QString &texto, qsizetype largo)
{
    return texto.isNull() ? QStringLiteral("") : texto.left(largo);
}

} // namespace

LatidoAutorizador::LatidoAutorizador(TmFacturacion &datos) : FDatos(datos) {}

LatidoAutorizador::~LatidoAutorizador() = default;

void LatidoAutorizador::Ejecutar(const QStringList &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    try {
        if (!FConexion) {
            auto conexion = std::make_unique<Connection>();
            FDatos.AbrirOtraConexion(*conexion);
            conexion->setWaitLimit(std::chrono::seconds(5));
            FConexion = std::move(conexion);
        }
        TransactionGuard transaccion(*FConexion);
        Dataset fila(*FConexion, sql);
        for (const auto &[nombre, valor] : parametros)
            fila.setParam(nombre, valor);
        fila.execute();
        transaccion.commit();
        FEscrito.start();
    } catch (const DbError &) {
        // Attached anew for the next one: the server may be restarting.
        FConexion.reset();
        throw;
    }
}

bool LatidoAutorizador::Escribir(const QStringList &sql, const QList<QPair<QString, QVariant>> &parametros)
{
    try {
        Ejecutar(sql, parametros);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void LatidoAutorizador::Iniciar()
{
    FActividad = QStringLiteral("Iniciando");
    Ejecutar(
        {QStringLiteral("update or insert into ELECTRONICA_AUTORIZADOR (ID, MAQUINA, PID, INICIO, LATIDO, "
                        "ACTIVIDAD, DETENIDO)"),
         QStringLiteral("values (1, :MAQUINA, :PID, current_timestamp, current_timestamp, :ACTIVIDAD, null)"),
         QStringLiteral("matching (ID)")},
        {{QStringLiteral("MAQUINA"), Cortar(QSysInfo::machineHostName(), 100)},
         {QStringLiteral("PID"), QCoreApplication::applicationPid()},
         {QStringLiteral("ACTIVIDAD"), FActividad}});
}

void LatidoAutorizador::Latir(const QString &actividad)
{
    const bool cambio = actividad != FActividad;
    if (FEscrito.isValid() && FEscrito.elapsed() < (cambio ? 500 : 2000))
        return;
    if (Escribir({QStringLiteral("update ELECTRONICA_AUTORIZADOR set LATIDO = current_timestamp,"),
                  QStringLiteral("ACTIVIDAD = :ACTIVIDAD where ID = 1")},
                 {{QStringLiteral("ACTIVIDAD"), Cortar(actividad, 200)}}))
        FActividad = actividad;
}

void LatidoAutorizador::Error(const QString &texto)
{
    Escribir({QStringLiteral("update ELECTRONICA_AUTORIZADOR set LATIDO = current_timestamp,"),
              QStringLiteral("ULTIMO_ERROR = :ERROR, ERROR_EN = current_timestamp where ID = 1")},
             {{QStringLiteral("ERROR"), Cortar(texto, 1000)}});
}

void LatidoAutorizador::Detenido()
{
    Escribir({QStringLiteral("update ELECTRONICA_AUTORIZADOR set LATIDO = current_timestamp,"),
              QStringLiteral("DETENIDO = current_timestamp, ACTIVIDAD = :ACTIVIDAD where ID = 1")},
             {{QStringLiteral("ACTIVIDAD"), QStringLiteral("Detenido")}});
}
