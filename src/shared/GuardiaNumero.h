#pragma once

#include "Dataset.h"

#include <optional>
#include <QString>

class TmFacturacion;

// A number that another voucher of its letter and branch already took, and the next free one.
struct NumeroOcupado
{
    qint64 numeroSiguiente = 0;
    // "El numero A 0001-00000042 ya fue emitido. Se propone el 0001-00000043."
    QString mensaje;
};

// The number counter of a letter and branch as both programs guard it against
// other stations. Inside the transaction that stores a number the counter row is
// locked and read first, and the number is stored only when it is above the last
// one issued there (a missing counter row takes any number from 1 and is created
// when the number is written). Keeping the counter strictly increasing is what
// keeps numbers unique per letter and branch, whether the clash comes from another
// station or from a number typed below the counter. A counter row that another
// station holds is waited for.
class GuardiaNumero
{
public:
    explicit GuardiaNumero(TmFacturacion &datos);

    // Why a number cannot be stored under that letter and branch; empty when it can.
    static QString Rechazo(int letra, qint64 sucursal, qint64 numero);
    // Locks and reads the counter in the running transaction: empty while the number
    // is free, the number taken otherwise. Throws DbError.
    std::optional<NumeroOcupado> Reservar(int letra, qint64 sucursal, qint64 numero);
    // The counter now holds the number. Throws DbError.
    void Avanzar(int letra, qint64 sucursal, qint64 numero);
    // After a counter step failed and its transaction was rolled back (a lock conflict,
    // a counter row another station created meanwhile): the counter read afresh, and
    // the number taken when it now reaches it. Throws DbError.
    std::optional<NumeroOcupado> TomadoMientras(int letra, qint64 sucursal, qint64 numero);

private:
    static std::optional<NumeroOcupado> Ocupado(int letra, qint64 sucursal, qint64 numero,
                                                std::optional<qint64> contador);

    TmFacturacion &FDatos;
    Dataset FContador;
};
