#pragma once

#include "AjustesElectronicos.h"
#include "ResultadoMantenimiento.h"

#include <QObject>

class QThread;
class QTimer;

namespace Vantero {

// The advance code's upkeep (MantenimientoCaea) on Vantero's timer, on a thread and
// an attachment of its own, so that the operator never waits for ARCA meanwhile. One
// round at a time: a timer that fires while one runs starts none. Every call of a
// round to ARCA or the database is bounded.
class TareaCaea : public QObject
{
    Q_OBJECT
public:
    TareaCaea(const TmFacturacion &datos, AjustesElectronicos ajustes, QObject *parent = nullptr);
    // Waits for a round under way within a bound; past it the round ends on its own.
    ~TareaCaea() override;

    // The first round after `primeraMs`, then one every MantenimientoCaea::IntervaloMs.
    void Iniciar(int primeraMs);
    bool EnCurso() const { return m_hilo != nullptr; }

signals:
    void Terminada(const ResultadoMantenimiento &resultado);

private:
    void Ronda();
    void Terminar(const ResultadoMantenimiento &resultado);

    const TmFacturacion &m_datos;
    AjustesElectronicos m_ajustes;
    QTimer *m_timer;
    QThread *m_hilo = nullptr;
};

} // namespace Vantero
