#include "MedirArranque.h"

#include <cstdio>
#include <ctime>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class PrimerPintado : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Paint && objeto == parent()) {
            objeto->removeEventFilter(this);
            // After the paint event the window's pixels are on their way to the screen.
            QTimer::singleShot(0, [] {
                timespec t{};
                clock_gettime(CLOCK_MONOTONIC, &t);
                std::printf("pintado %.4f\n",
                            static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

} // namespace

void MedirArranque(QWidget *ventana)
{
    if (qEnvironmentVariableIsSet("FACTURACION_MEDIR_ARRANQUE"))
        ventana->installEventFilter(new PrimerPintado(ventana));
}
