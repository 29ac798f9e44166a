#include "TareaCaea.h"

#include "DbError.h"
#include "MantenimientoCaea.h"
#include "TmFacturacion.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace Vantero {

TareaCaea::TareaCaea(const TmFacturacion &datos, AjustesElectronicos ajustes, QObject *parent)
    : QObject(parent), m_datos(datos), m_ajustes(std::move(ajustes)), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TareaCaea::Ronda);
}

TareaCaea::~TareaCaea()
{
    m_timer->stop();
    if (!m_hilo)
        return;
    // A round makes a few bounded calls at most before it looks at the next voucher.
    if (m_hilo->wait(QDeadlineTimer(2 * m_ajustes.arca.tiempoMaximoMs + 2000)))
        delete m_hilo;
    else
        // It keeps only what it copied: left to end on its own, and deleted then.
        connect(m_hilo, &QThread::finished, m_hilo, &QObject::deleteLater);
}

void TareaCaea::Iniciar(int primeraMs)
{
    QTimer::singleShot(primeraMs, this, &TareaCaea::Ronda);
    m_timer->start(MantenimientoCaea::IntervaloMs);
}

void TareaCaea::Ronda()
{
    if (m_hilo)
        return;
    const TmFacturacion *principal = &m_datos;
    m_hilo = QThread::create([tarea = QPointer<TareaCaea>(this), principal, ajustes = m_ajustes] {
        ResultadoMantenimiento r;
        try {
            TmFacturacion datos;
            datos.AbrirAparte(*principal);
            r = MantenimientoCaea(datos, ajustes).Ejecutar();
        } catch (const DbError &error) {
            r.avisos.append(QStringLiteral("Mantenimiento del CAEA: no se pudo abrir la base de datos: ") +
                            error.message());
        }
        // Looked at on the window's thread, where the task is destroyed: gone by then, nothing is told.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [tarea, r] {
                if (tarea)
                    tarea->Terminar(r);
            },
            Qt::QueuedConnection);
    });
    m_hilo->start();
}

void TareaCaea::Terminar(const ResultadoMantenimiento &r)
{
    if (m_hilo) {
        m_hilo->wait(QDeadlineTimer(2000));
        connect(m_hilo, &QThread::finished, m_hilo, &QObject::deleteLater);
        if (m_hilo->isFinished())
            m_hilo->deleteLater();
        m_hilo = nullptr;
    }
    for (const QString &aviso : r.avisos + r.informe.avisos)
        qWarning("%s", qUtf8Printable(aviso));
    emit Terminada(r);
}

} // namespace Vantero
