#pragma once

#include "AjustesElectronicos.h"
#include "ComprobanteCai.h"
#include "ContingenciaCaea.h"
#include "OpcionesContingencia.h"
#include "RegistroCai.h"
#include "ResultadoElectronico.h"

#include <functional>
#include <QDateTime>

class TmFacturacion;

// How a voucher on CAI forms ended: issued (what its form prints) or not, and why.
struct EmisionCai
{
    bool emitido = false;
    ComprobanteCai comprobante;
    QString mensaje;
};

// What Confirma does when ARCA cannot be reached: which ways out the voucher has
// (OpcionesContingencia decides from what this finds) and each way carried out on
// the voucher already stored as pending.
class ContingenciaConfirma
{
public:
    using Reloj = std::function<QDateTime()>;

    // `reloj` empty: the machine's clock.
    ContingenciaConfirma(TmFacturacion &datos, const AjustesElectronicos &ajustes, Reloj reloj = {});

    // Stored and pending because ARCA could not be reached, not because of the voucher.
    static bool Corresponde(const ResultadoElectronico &resultado);
    // Never throws: what cannot be read counts as not possible, with why.
    SituacionContingencia Situacion(qint64 idComprobante);
    // Never throws: Autorizado with the code (`caea` set), or Pendiente with why not.
    ResultadoElectronico ConCaea(qint64 idComprobante);
    // Never throws: on the next form of the station's booklet, or why not (nothing changes then).
    EmisionCai ConCai(qint64 idComprobante);
    // As ContingenciaCaea::ParaImprimir. Throws DbError.
    std::optional<FilaFiscal> ParaImprimirCaea(qint64 idComprobante);

private:
    QDateTime Ahora() const;

    TmFacturacion &FDatos;
    AjustesElectronicos FAjustes;
    Reloj FReloj;
    ContingenciaCaea FCaea;
    RegistroCai FCai;
};
