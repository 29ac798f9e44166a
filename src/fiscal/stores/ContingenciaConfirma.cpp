#include "ContingenciaConfirma.h"

#include "DbError.h"
#include "ErrorFiscal.h"
#include "NumeroElectronico.h"
#include "RegistroFiscal.h"
#include "TipoComprobanteFiscal.h"
#include "TmFacturacion.h"

namespace {

QChar Letra(int cbteTipo)
{
    return TipoComprobanteFiscal::LetraDeCodigo(cbteTipo) == 1 ? QLatin1Char('A') : QLatin1Char('B');
}

QDate Fecha(const FilaFiscal &f)
{
    return QDate::fromString(f.solicitud.cbteFch, QStringLiteral("yyyyMMdd"));
}

QString SinBase(const DbError &error)
{
    return QStringLiteral("la base de datos no respondio: ") + error.message();
}

} // namespace

ContingenciaConfirma::ContingenciaConfirma(TmFacturacion &datos, const AjustesElectronicos &ajustes,
                                           Reloj reloj)
    : FDatos(datos), FAjustes(ajustes), FReloj(reloj), FCaea(datos, ajustes, std::move(reloj)), FCai(datos)
{}

QDateTime ContingenciaConfirma::Ahora() const
{
    return FReloj ? FReloj() : QDateTime::currentDateTime();
}

bool ContingenciaConfirma::Corresponde(const ResultadoElectronico &r)
{
    return r.estado == ResultadoElectronico::Estado::Pendiente && r.sinServicio;
}

SituacionContingencia ContingenciaConfirma::Situacion(qint64 id)
{
    SituacionContingencia s;
    s.permitidas = FAjustes.contingencias;
    std::optional<FilaFiscal> fila;
    try {
        fila = RegistroFiscal(FDatos).Leer(id);
    } catch (const DbError &error) {
        s.sinCaea = s.sinCai = SinBase(error);
        return s;
    }
    s.nuncaEnviado = fila && fila->estado == EstadoFiscal::Listo;
    if (!s.nuncaEnviado)
        return s;
    if (s.permitidas.caea) {
        try {
            if (!FCaea.Disponible())
                s.sinCaea = QStringLiteral("la instalacion no tiene puntos de venta para CAEA "
                                           "(ELECTRONICA_CAEA_PUNTOS)");
            else if (!FCaea.Vigente())
                s.sinCaea = QStringLiteral("no hay CAEA para la quincena en curso (se pide a ARCA en los %1 "
                                           "dias anteriores a cada quincena)")
                                .arg(ContingenciaCaea::DiasAntes);
        } catch (const DbError &error) {
            s.sinCaea = SinBase(error);
        }
    }
    if (s.permitidas.cai) {
        const int pto = FAjustes.puntoVentaCai;
        try {
            if (!RegistroCai::TieneTablas(FDatos))
                s.sinCai = QStringLiteral("la base de datos no tiene la tabla de talonarios CAI (actualicela "
                                          "con scripts/migrar-electronica.sh)");
            else if (pto == 0)
                s.sinCai = QStringLiteral("esta estacion no tiene punto de venta para formularios con CAI "
                                          "(PuntoVentaCai= de Electronica.ini)");
            else
                FCai.Validar(pto, Letra(fila->cbteTipo), FCai.Proximo(pto, Letra(fila->cbteTipo)),
                             Fecha(*fila));
        } catch (const ErrorFiscal &error) {
            s.sinCai = error.motivo();
        } catch (const DbError &error) {
            s.sinCai = SinBase(error);
        }
    }
    return s;
}

ResultadoElectronico ContingenciaConfirma::ConCaea(qint64 id)
{
    return FCaea.trasladar(id);
}

EmisionCai ContingenciaConfirma::ConCai(qint64 id)
{
    EmisionCai e;
    const int pto = FAjustes.puntoVentaCai;
    try {
        const std::optional<FilaFiscal> fila = RegistroFiscal(FDatos).Leer(id);
        if (!fila || pto == 0) {
            e.mensaje = QStringLiteral("El comprobante no puede emitirse en un formulario con CAI desde esta "
                                       "estacion: queda pendiente de autorizacion.");
            return e;
        }
        const QString nombre = NumeroElectronico::ConTipo(fila->cbteTipo, fila->ptoVta, fila->numero);
        const QChar letra = Letra(fila->cbteTipo);
        const qint64 numero = FCai.Proximo(pto, letra);
        if (!FCai.Trasladar(id, pto, letra, numero, Fecha(*fila), Ahora())) {
            e.mensaje = QStringLiteral("La %1 ya no esta lista para enviar (otra estacion la envio): no se "
                                       "emitio en formulario con CAI.")
                            .arg(nombre);
            return e;
        }
        if (const std::optional<ComprobanteCai> c = FCai.Leer(id)) {
            e.emitido = true;
            e.comprobante = *c;
            e.mensaje =
                QStringLiteral("Se emitio en el formulario %1 %2-%3 con CAI %4 (vence el %5). Use ese "
                               "formulario preimpreso para imprimirlo.")
                    .arg(letra)
                    .arg(pto, 4, 10, QLatin1Char('0'))
                    .arg(numero, 8, 10, QLatin1Char('0'))
                    .arg(c->cai, c->vencimiento.toString(QStringLiteral("dd/MM/yyyy")));
        }
    } catch (const ErrorFiscal &error) {
        e.mensaje = error.mensaje() + QStringLiteral(" El comprobante queda pendiente de autorizacion.");
    } catch (const DbError &error) {
        e.mensaje = QStringLiteral("Comprobante en formulario con CAI: ") + SinBase(error) +
                    QStringLiteral(". El comprobante queda pendiente de autorizacion.");
    }
    return e;
}

std::optional<FilaFiscal> ContingenciaConfirma::ParaImprimirCaea(qint64 id)
{
    return FCaea.ParaImprimir(id);
}
