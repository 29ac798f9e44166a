#include "OpcionesContingencia.h"

#include <QStringList>

namespace {

const QString NoSalePorElMismo =
    QStringLiteral("El pedido llego a ARCA y no se sabe si lo autorizo: solo puede esperar su respuesta.");

bool PuedeCaea(const SituacionContingencia &s)
{
    return s.permitidas.caea && s.nuncaEnviado && s.sinCaea.isEmpty();
}

bool PuedeCai(const SituacionContingencia &s)
{
    return s.permitidas.cai && s.nuncaEnviado && s.sinCai.isEmpty();
}

} // namespace

QList<OpcionContingencia> OpcionesContingencia::Ofrecer(const SituacionContingencia &s)
{
    QList<OpcionContingencia> opciones;
    if (PuedeCaea(s))
        opciones.append({EleccionContingencia::Caea, QStringLiteral("Emitir con CAEA (contingencia)")});
    if (PuedeCai(s))
        opciones.append(
            {EleccionContingencia::Cai, QStringLiteral("Emitir en formulario preimpreso con CAI")});
    if (s.permitidas.espera || opciones.isEmpty())
        opciones.append({EleccionContingencia::Esperar,
                         QStringLiteral("Esperar: queda pendiente y se reintenta (F9 en Cliente)")});
    return opciones;
}

QString OpcionesContingencia::Explicacion(const SituacionContingencia &s, const QString &falla)
{
    QStringList partes{QStringLiteral("ARCA no responde; el comprobante quedo grabado sin CAE."), falla};
    if ((s.permitidas.caea || s.permitidas.cai) && !s.nuncaEnviado) {
        partes << NoSalePorElMismo;
    } else {
        if (s.permitidas.caea && !s.sinCaea.isEmpty())
            partes << QStringLiteral("No se puede emitir con CAEA: ") + s.sinCaea;
        if (s.permitidas.cai && !s.sinCai.isEmpty())
            partes << QStringLiteral("No se puede emitir con CAI: ") + s.sinCai;
    }
    partes.removeAll(QString());
    return partes.join(QStringLiteral("\n\n"));
}
