/*
 * Serializes the sending of a series across stations by keeping a row of ELECTRONICA_CONTADORES
 * locked inside an open transaction. Bloquear opens that transaction on FBloqueo and reads ULTIMO,
 * Anotar raises the number within it, and Soltar commits it and frees the row. A non-null
 * FTransaccion means the row is held, so Anotar and Soltar do nothing before a successful
 * Bloquear.
 */
#include "SerieElectronica.h"

#include "Connection.h"
#include "Dataset.h"
#include "DbError.h"
#include "RegistroFiscal.h"
#include "TmFacturacion.h"
#include "TransactionGuard.h"

SerieElectronica::SerieElectronica(TmFacturacion &datos, Connection &bloqueo)
    : FDatos(datos), FBloqueo(bloqueo)
{}

std::unique_ptr<Connection> SerieElectronica::AbrirBloqueo(TmFacturacion &datos, int tiempoMaximoMs)
{
    auto conexion = std::make_unique<Connection>();
    datos.AbrirOtraConexion(*conexion);
    // Room for three full requests plus two seconds: with 30000 ms per request, the wait is 92000
    // ms.
    conexion->setWaitLimit(std::chrono::milliseconds(3 * tiempoMaximoMs + 2000));
    return conexion;
}

SerieElectronica::~SerieElectronica() = default;

void SerieElectronica::CrearFila(int ptoVta, int cbteTipo)
{
    // Goes through FDatos and is committed on its own, so the next transaction on FBloqueo can see
    // the row. Only the key columns are named, so a row another station has just made keeps its
    // ULTIMO.
    RegistroFiscal::Asegurar(
        FDatos,
        {QStringLiteral("update or insert into ELECTRONICA_CONTADORES (PTOVTA, CBTETIPO)"),
         QStringLiteral("values (:PTOVTA, :CBTETIPO) matching (PTOVTA, CBTETIPO)")},
        {{QStringLiteral("PTOVTA"), ptoVta}, {QStringLiteral("CBTETIPO"), cbteTipo}});
}

qint64 SerieElectronica::Bloquear(int ptoVta, int cbteTipo)
{
    FPtoVta = ptoVta;
    FCbteTipo = cbteTipo;
    // Conflicts and a missing row share four attempts: a new series typically finds no row on the
    // first, creates it, and locks it on the second.
    for (int vez = 1;; ++vez) {
        FTransaccion = std::make_unique<TransactionGuard>(FBloqueo);
        Dataset contador(FBloqueo, {QStringLiteral("select ULTIMO from ELECTRONICA_CONTADORES"),
                                    QStringLiteral("where PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO"),
                                    QStringLiteral("with lock")});
        contador.setParam(QStringLiteral("PTOVTA"), ptoVta);
        contador.setParam(QStringLiteral("CBTETIPO"), cbteTipo);
        try {
            contador.open();
        } catch (const DbError &error) {
            FTransaccion.reset();
            // Changed by a station that committed after this transaction began: a new
            // one sees its change and may lock the row.
            if (error.isConflict() && vez < 4)
                continue;
            throw;
        }
        if (contador.eof()) {
            FTransaccion.reset();
            if (vez >= 4)
                throw DbError(QStringLiteral("No se pudo crear el contador de la serie electronica"));
            CrearFila(ptoVta, cbteTipo);
            continue;
        }
        FUltimo = contador.value(0).toLongLong();
        return FUltimo;
    }
}

void SerieElectronica::Anotar(qint64 ultimo)
{
    // With FUltimo at 41, a 41 is ignored and a 42 is written.
    if (!FTransaccion || ultimo <= FUltimo)
        return;
    Dataset contador(FBloqueo, {QStringLiteral("update ELECTRONICA_CONTADORES set ULTIMO = :ULTIMO"),
                                QStringLiteral("where PTOVTA = :PTOVTA and CBTETIPO = :CBTETIPO")});
    contador.setParam(QStringLiteral("ULTIMO"), ultimo);
    contador.setParam(QStringLiteral("PTOVTA"), FPtoVta);
    contador.setParam(QStringLiteral("CBTETIPO"), FCbteTipo);
    contador.execute();
    // Set only after the update succeeds, so a number whose update threw can be noted again.
    FUltimo = ultimo;
}

void SerieElectronica::Soltar()
{
    if (FTransaccion)
        FTransaccion->commit();
    FTransaccion.reset();
}
