#pragma once

// The state of a voucher issued under an advance code (CAEA), as
// COMPROBANTES_CAEA.ESTADO keeps it; ELECTRONICA_CAEA_SIN_MOVIMIENTO uses 3 and 4.
enum class EstadoCaea
{
    // Issued and printed under the code; ARCA does not know it yet.
    AInformar = 1,
    // Committed before its report leaves; found so after a crash, it is uncertain.
    Informando = 2,
    Informado = 3,
    // ARCA refused the report: the administrator's to correct at ARCA.
    Rechazado = 4,
    // Reported and its answer lost: only asking ARCA tells. Never reported again before.
    Incierto = 5,
    // Its deadline passed unreported: ARCA takes it no more.
    Vencido = 6,
};
