#pragma once

#include "ComprobanteCai.h"
#include "TalonarioCai.h"

#include <optional>
#include <QDateTime>
#include <QList>

class TmFacturacion;

// The CAI booklets of pre-printed forms in the database and the electronic vouchers
// that went on their forms when ARCA could not be reached. Every call throws DbError;
// Validar and Trasladar also ErrorFiscal (Datos) with why the number cannot be used.
class RegistroCai
{
public:
    explicit RegistroCai(TmFacturacion &datos);

    // Whether the database has the booklets' tables.
    static bool TieneTablas(TmFacturacion &datos);
    // Whether any booklet of that point of sale and letter is registered.
    bool HayTalonarios(int ptoVta, QChar letra);

    // The number the next form of that point of sale and letter carries: the one after
    // the last used, or the first of the next booklet when that one is used up or none
    // was used yet.
    qint64 Proximo(int ptoVta, QChar letra);
    // The booklet `numero` is printed on, refused when none is registered, the number
    // is outside every booklet's range, or the CAI expired before `fecha`.
    TalonarioCai Validar(int ptoVta, QChar letra, qint64 numero, const QDate &fecha);
    // A voucher stored for a CAE whose request never reached ARCA goes on that form
    // instead, in one transaction and checked again inside it: false when it is no
    // longer ready (another station sent it meanwhile); nothing changes on a refusal.
    bool Trasladar(qint64 idComprobante, int ptoVta, QChar letra, qint64 numero, const QDate &fecha,
                   const QDateTime &emitido);
    std::optional<ComprobanteCai> Leer(qint64 idComprobante);

private:
    QList<TalonarioCai> Talonarios(int ptoVta, QChar letra);

    TmFacturacion &FDatos;
};
