#pragma once

// The stand-in's advance-code (CAEA) operations of WSFEv1: FECAEASolicitar, FECAEAConsultar,
// FECAEARegInformativo, FECAEASinMovimientoInformar and FECAEASinMovimientoConsultar, over the stored state
// and the stand-in's clock. A code per CUIT, month and fortnight, asked for in the 5 days before the
// fortnight; each voucher issued under it reported once, in its series' order, by the code's deadline
// (FchTopeInf); a point of sale that issued nothing under a code reported so once, after the fortnight and by
// that deadline.
#include "FallaArmada.h"
#include <libxml/tree.h>
#include <optional>
#include <QByteArray>
#include <QStringList>

class ServicioWsfe;

class ServicioCaea
{
public:
    explicit ServicioCaea(ServicioWsfe &wsfe);

    static QStringList operaciones();
    QByteArray atender(const QString &operacion, xmlNodePtr elemento, std::optional<FallaArmada::Tipo> falla);

    // Days before a fortnight in which its code may be asked for, and days after it in
    // which its vouchers may be reported (this stand-in's choice of the latter).
    static constexpr int diasAntes = 5;
    static constexpr int diasParaInformar = 8;

private:
    QByteArray solicitar(xmlNodePtr elemento, bool consulta);
    QByteArray informar(xmlNodePtr elemento, std::optional<FallaArmada::Tipo> falla);
    QByteArray sinMovimiento(xmlNodePtr elemento);
    QByteArray sinMovimientoConsultado(xmlNodePtr elemento);

    ServicioWsfe &m_wsfe;
};
