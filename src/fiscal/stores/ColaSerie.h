#pragma once

#include "FilaFiscal.h"

#include <QList>

// What a series must go through, read in one statement with the last number of the
// series this database knows to be ARCA's (RegistroFiscal::Cola, UltimoConocido).
struct ColaSerie
{
    QList<FilaFiscal> filas;
    qint64 ultimoConocido = 0;
};
