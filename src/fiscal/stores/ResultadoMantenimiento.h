#pragma once

#include "ResumenInformeCaea.h"

#include <QStringList>

// How a round of the advance code's upkeep ended at this station.
struct ResultadoMantenimiento
{
    // False when there was nothing to keep (no CAEA points of sale) or another
    // station was doing it.
    bool realizado = false;
    // What could not be done about the codes, in Spanish.
    QStringList avisos;
    ResumenInformeCaea informe;
};
