#pragma once

#include "ContingenciasPermitidas.h"

#include <QList>
#include <QString>

// What the operator may do with a voucher whose Confirma found ARCA unreachable.
enum class EleccionContingencia
{
    // It stays stored and pending, retried at the next Confirma and with F9.
    Esperar,
    // Issued now under the fortnight's advance code, on the station's CAEA point of sale.
    Caea,
    // Issued now on the next pre-printed form of the station's CAI booklet.
    Cai,
};

struct OpcionContingencia
{
    EleccionContingencia eleccion = EleccionContingencia::Esperar;
    QString texto;
};

// Where that voucher stands, as the stores found it.
struct SituacionContingencia
{
    ContingenciasPermitidas permitidas;
    // Its request never reached ARCA: it may leave its CAE series. One whose answer
    // was lost may not (only ARCA tells whether it was authorized).
    bool nuncaEnviado = false;
    // Why the advance code or a CAI form cannot take it now; empty when it can.
    QString sinCaea;
    QString sinCai;
};

// Which ways out Confirma offers when ARCA cannot be reached: only those the
// administrator allowed and that can be done now; waiting whenever it is allowed,
// and also when nothing else can be done, since the voucher is stored and waits anyway.
class OpcionesContingencia
{
public:
    // In the order shown: CAEA, CAI, wait.
    static QList<OpcionContingencia> Ofrecer(const SituacionContingencia &situacion);
    // What the dialog says above the choices: ARCA's failure and why an allowed way
    // is not among them.
    static QString Explicacion(const SituacionContingencia &situacion, const QString &falla);
};
