#pragma once

#include <QDate>
#include <QString>

// A booklet of pre-printed forms as the administrator registered it (TALONARIOS_CAI):
// its point of sale and letter, the numbers printed on its forms and its CAI.
struct TalonarioCai
{
    int ptoVta = 0;
    QChar letra;
    qint64 desde = 0;
    qint64 hasta = 0;
    QString cai;
    QDate vencimiento;
};
