#pragma once

#include "DbError.h"
#include "ErrorGrabacion.h"

#include <utility>

// Runs one step of a write. A database failure becomes the step's error, carrying
// what the database said and the grid row of a failed line (0 for other steps).
template <class Accion> auto EjecutarPaso(PasoGrabacion paso, Accion &&accion, int fila = 0)
{
    try {
        return std::forward<Accion>(accion)();
    } catch (const DbError &error) {
        throw ErrorGrabacion(paso, error.message(), fila);
    }
}
