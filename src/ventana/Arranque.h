#pragma once

#include "Aplicacion.h"
#include "EmbeddedEngine.h"
#include "FormSet.h"
#include "TmFacturacion.h"
#include "Utiles.h"

#include <QTimer>

// The program entry shared by both programs: the application, its title, the
// long-lived objects in their fixed order, and the message loop.
template <class VentanaPrincipal> int EjecutarPrograma(int argc, char **argv, VentanaPrincipal *&ventana)
{
    Aplicacion aplicacion(argc, argv);
    prepareEmbeddedEngine(CarpetaPrograma());

    auto principal = std::make_unique<VentanaPrincipal>();
    ventana = principal.get();

    bool terminar = false;
    auto datos = std::make_unique<TmFacturacion>();
    mFacturacion = datos.get();
    // The data module is the context: its messages are answered only while it lives.
    QObject::connect(datos.get(), &TmFacturacion::aviso, datos.get(),
                     [](const QString &texto) { MostrarMensaje(texto); });
    QObject::connect(datos.get(), &TmFacturacion::errorConexion, datos.get(),
                     [&terminar](const QString &texto) {
                         MostrarMensaje(texto);
                         terminar = true;
                     });
    datos->DataModuleCreate();

    FormSet dialogos;
    if (terminar)
        return 1;

    principal->show();
    const int resultado = Aplicacion::exec();
    ventana = nullptr;
    return resultado;
}
