#pragma once

#include <QDate>
#include <QString>

// An electronic voucher that went on a pre-printed form of a CAI booklet instead
// (COMPROBANTES_CAI): what its print adds to the form.
struct ComprobanteCai
{
    qint64 idComprobante = 0;
    int ptoVta = 0;
    QChar letra;
    qint64 numero = 0;
    QString cai;
    QDate vencimiento;
};
