#pragma once

#include <QDate>
#include <QString>

// An advance code (CAEA) as the installation keeps it: the fortnight it covers and the
// last day its vouchers may be reported.
struct CaeaVigente
{
    // yyyymm
    int periodo = 0;
    // 1: days 1 to 15, 2: 16 to the end of the month.
    int orden = 0;
    QString caea;
    QDate desde;
    QDate hasta;
    QDate tope;
};
