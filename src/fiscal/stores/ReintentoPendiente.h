#pragma once

#include <QList>
#include <QString>

// How a "Reintentar" of the pending list ended.
struct ReintentoPendiente
{
    // What the operator reads, in Spanish.
    QString mensaje;
    // Vouchers authorized by it (the one asked for and any of its series before it),
    // to print now: a voucher is printed once it has its CAE.
    QList<qint64> autorizados;
};
