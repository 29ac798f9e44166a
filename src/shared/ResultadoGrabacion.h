#pragma once

#include "ContadorVisto.h"

#include <QString>

// What storing a voucher came to when it did not fail.
struct ResultadoGrabacion
{
    // False: the number was refused (another station issued meanwhile); nothing was stored.
    bool grabado = false;

    // Stored: the voucher's customer (the new key for a new customer), the voucher's
    // key and its number with letter, "A 0001-00000042".
    qint64 idCuenta = 0;
    qint64 idComprobante = 0;
    QString numeroConLetra;

    // Number refused: the counter as read now, which the window proposes from, the
    // next free number and the text that tells the operator.
    ContadorVisto contador;
    qint64 numeroSiguiente = 0;
    QString mensaje;
};
