#include "Autorizador.h"

#include "Dataset.h"
#include "DbError.h"
#include "TmFacturacion.h"

#include <QElapsedTimer>
#include <QThread>

using namespace std::chrono_literals;

Autorizador::Autorizador(TmFacturacion &datos, AjustesElectronicos ajustes)
    : FDatos(datos), FAutorizacion(datos, ajustes), FLatido(datos), FMantenimiento(datos, ajustes)
{}

void Autorizador::MantenerCaea(const MantenimientoCaea::Progreso &progreso)
{
    if (FDesdeMantenimiento.isValid() && FDesdeMantenimiento.elapsed() < MantenimientoCaea::IntervaloMs)
        return;
    FDesdeMantenimiento.start();
    const ResultadoMantenimiento r = FMantenimiento.Ejecutar(progreso);
    // Once per change in the journal, as the authorization's failures.
    if (r.avisos != FAvisosCaea)
        for (const QString &aviso : r.avisos)
            qWarning("CAEA: %s", qUtf8Printable(aviso));
    FAvisosCaea = r.avisos;
}

bool Autorizador::HayEnEspera()
{
    Dataset espera(FDatos.Base, {QStringLiteral("select first 1 1 from COMPROBANTES_ELECTRONICOS"),
                                 QStringLiteral("where ESTADO = 1 or ESTADO = 2 or ESTADO = 5")});
    espera.open();
    return !espera.eof();
}

void Autorizador::Fallo(const QString &texto)
{
    // Once per change in the journal: ARCA down for an hour is one line, not thousands.
    if (texto != FUltimoError)
        qWarning("%s", qUtf8Printable(texto));
    FUltimoError = texto;
    FLatido.Error(texto);
}

std::chrono::milliseconds Autorizador::Anotar(const QList<ResultadoElectronico> &resultados,
                                              std::chrono::milliseconds pausa)
{
    using Estado = ResultadoElectronico::Estado;
    const ResultadoElectronico *falla = nullptr;
    for (const ResultadoElectronico &r : resultados) {
        if (r.autorizadosAntes.size() > 0)
            qInfo("Autorizados %lld comprobantes que esperaban antes en su serie.",
                  static_cast<long long>(r.autorizadosAntes.size()));
        if (r.estado == Estado::Autorizado || r.estado == Estado::Rechazado)
            qInfo("%s", qUtf8Printable(r.mensaje.section(QLatin1Char('\n'), 0, 0)));
        else if (!falla)
            falla = &r;
    }
    if (resultados.isEmpty())
        return Intervalo;
    if (!falla) {
        FUltimoError.clear();
        // More may have come meanwhile.
        return 0ms;
    }
    Fallo(falla->mensaje);
    return std::clamp(pausa * 2, std::chrono::milliseconds(1000), PausaMaxima);
}

void Autorizador::Esperar(std::chrono::milliseconds pausa, const std::function<bool()> &detener)
{
    QElapsedTimer reloj;
    reloj.start();
    while (reloj.elapsed() < pausa.count() && !detener()) {
        FLatido.Latir(FUltimoError.isEmpty() ? QStringLiteral("Esperando comprobantes")
                                             : QStringLiteral("Esperando para reintentar"));
        QThread::msleep(100);
    }
}

void Autorizador::Ejecutar(const std::function<bool()> &detener)
{
    FLatido.Iniciar();
    qInfo("Autorizador iniciado.");
    FAutorizacion.setInterrumpir(detener);
    const auto progreso = [this](const QString &paso) { FLatido.Latir(paso); };
    bool resueltos = false;
    std::chrono::milliseconds pausa = 0ms;
    while (!detener()) {
        try {
            if (resueltos && !HayEnEspera()) {
                pausa = Intervalo;
            } else {
                // What was in doubt goes first, before any voucher is sent.
                const QList<ResultadoElectronico> resultados =
                    resueltos ? FAutorizacion.reintentarPendientes(progreso)
                              : FAutorizacion.resolverDudosos(progreso);
                pausa = resueltos || !resultados.isEmpty() ? Anotar(resultados, pausa) : 0ms;
                resueltos = true;
            }
            if (resueltos && !detener())
                MantenerCaea(progreso);
        } catch (const DbError &error) {
            Fallo(QStringLiteral("La base de datos no respondio: ") + error.message());
            pausa = std::clamp(pausa * 2, std::chrono::milliseconds(1000), PausaMaxima);
        }
        Esperar(pausa, detener);
    }
    FLatido.Detenido();
    qInfo("Autorizador detenido.");
}
