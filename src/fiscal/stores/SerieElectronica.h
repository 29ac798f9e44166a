#pragma once

#include <memory>
#include <QtGlobal>

class Connection;
class TmFacturacion;
class TransactionGuard;

// The counter of one electronic series (point of sale and voucher type), held locked
// on the lock attachment while its vouchers are sent and their answers stored, so
// that two stations never have requests of one series under way at once. The
// fiscal states are committed meanwhile on the data module's own attachment, whose
// transactions never touch this row.
class SerieElectronica
{
public:
    SerieElectronica(TmFacturacion &datos, Connection &bloqueo);
    ~SerieElectronica();

    // The lock attachment: another station holds a series for a few requests at most,
    // each bounded by `tiempoMaximoMs`, and is waited for that long. Throws DbError.
    static std::unique_ptr<Connection> AbrirBloqueo(TmFacturacion &datos, int tiempoMaximoMs);

    // Locks the counter (made when missing) and returns its last number. Another
    // station's hold is waited for within the lock attachment's bound: past it,
    // DbError::isTimeout. Throws DbError.
    qint64 Bloquear(int ptoVta, int cbteTipo);
    // The series' last number is now `ultimo` (never lowered). Throws DbError.
    void Anotar(qint64 ultimo);
    // Commits what was noted and lets go of the row. Throws DbError.
    void Soltar();

private:
    void CrearFila(int ptoVta, int cbteTipo);

    TmFacturacion &FDatos;
    Connection &FBloqueo;
    std::unique_ptr<TransactionGuard> FTransaccion;
    int FPtoVta = 0;
    int FCbteTipo = 0;
    qint64 FUltimo = 0;
};
