#pragma once

#include "Aplicacion.h"
#include "EmbeddedEngine.h"
#include "FormSet.h"
#include "MedirArranque.h"
#include "TerminationSignals.h"
#include "TmFacturacion.h"
#include "Utiles.h"

#include <cstdio>
#include <cstdlib>
#include <QTimer>

// The program entry shared by both programs: the application, its title, the
// long-lived objects in their fixed order, and the message loop.
template <class VentanaPrincipal> int EjecutarPrograma(int argc, char **argv, VentanaPrincipal *&ventana)
{
    Aplicacion aplicacion(argc, argv);
    prepareEmbeddedEngine(CarpetaPrograma());

    auto principal = std::make_unique<VentanaPrincipal>();
    ventana = principal.get();

    // Until the window is up nothing is stored: a termination signal ends the program
    // at once, also while a message about the connection waits for the operator.
    auto arranque = std::make_unique<QObject>();
    TerminationSignals::install(arranque.get(), [] {
        std::fflush(nullptr);
        std::_Exit(1);
    });

    bool terminar = false;
    auto datos = std::make_unique<TmFacturacion>();
    mFacturacion = datos.get();
    // The data module is the context: its messages are answered only while it lives.
    // The client may have taken the signals while attaching: they are taken back
    // before a message waits.
    QObject::connect(datos.get(), &TmFacturacion::aviso, datos.get(), [](const QString &texto) {
        TerminationSignals::reclaim();
        MostrarMensaje(texto);
    });
    QObject::connect(datos.get(), &TmFacturacion::errorConexion, datos.get(),
                     [&terminar](const QString &texto) {
                         TerminationSignals::reclaim();
                         MostrarMensaje(texto);
                         terminar = true;
                     });
    datos->DataModuleCreate();

    FormSet dialogos;
    if (terminar)
        return 1;
    arranque.reset();

    // After the connection, when the database client has put its own handlers in place:
    // a termination signal closes the window as the operator would, once the event
    // under way (a save, say) is done.
    bool senal = false;
    TerminationSignals::install(principal.get(), [&senal, ventanaPrincipal = principal.get()] {
        senal = true;
        ventanaPrincipal->close();
    });
    MedirArranque(principal.get());
    principal->show();
    const int resultado = Aplicacion::exec();
    if (senal) {
        // What was committed is in the database; detaching after the client lost its
        // signals does not return, so the program ends here, as after the last commit.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    ventana = nullptr;
    return resultado;
}
