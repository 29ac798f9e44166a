#pragma once

#include <QStringList>

// How a round of reports to ARCA under advance codes ended, for the progress line
// and the pending list.
struct ResumenInformeCaea
{
    // Vouchers ARCA took in this round (asked about after a lost answer included).
    int informados = 0;
    // Points of sale reported without movement in this round.
    int sinMovimiento = 0;
    // Vouchers still to report afterwards.
    int quedan = 0;
    // What stopped or refused something, in Spanish, with ARCA's code and text.
    QStringList avisos;
};
