#include "EstadoAutorizador.h"

#include "Dataset.h"
#include "TmFacturacion.h"

namespace {

QString Cadena(const QVariant &v)
{
    return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
}

QString Momento(const QDateTime &momento)
{
    return momento.toString(QStringLiteral("dd/MM/yyyy 'a las' HH:mm"));
}

} // namespace

EstadoAutorizador::EstadoAutorizador(TmFacturacion &datos) : FDatos(datos) {}

SaludAutorizador EstadoAutorizador::Leer()
{
    SaludAutorizador s;
    Dataset tabla(FDatos.Base, {QStringLiteral("select count(*) from RDB$RELATIONS"),
                                QStringLiteral("where RDB$RELATION_NAME = 'ELECTRONICA_AUTORIZADOR'")});
    tabla.open();
    if (tabla.value(0).toInt() == 0) {
        s.estado = SaludAutorizador::Estado::SinTabla;
        s.texto = Texto(s);
        return s;
    }
    // The silence on the server's clock: the station's may be off by minutes.
    Dataset fila(FDatos.Base,
                 {QStringLiteral("select MAQUINA, PID, INICIO, DETENIDO, ACTIVIDAD, ULTIMO_ERROR, ERROR_EN,"),
                  QStringLiteral("datediff(second, LATIDO, current_timestamp)"),
                  QStringLiteral("from ELECTRONICA_AUTORIZADOR where ID = 1")});
    fila.open();
    if (fila.eof()) {
        s.texto = Texto(s);
        return s;
    }
    s.maquina = Cadena(fila.value(0)).trimmed();
    s.pid = fila.value(1).toLongLong();
    s.inicio = fila.value(2).toDateTime();
    s.detenido = fila.value(3).toDateTime();
    s.actividad = Cadena(fila.value(4)).trimmed();
    s.errorEn = fila.value(6).toDateTime();
    // An error of an earlier run is no news about this one.
    if (s.errorEn.isValid() && (!s.inicio.isValid() || s.errorEn >= s.inicio))
        s.ultimoError = Cadena(fila.value(5)).trimmed();
    s.segundosSinLatido = fila.value(7).toLongLong();
    if (s.detenido.isValid())
        s.estado = SaludAutorizador::Estado::Detenido;
    else if (s.segundosSinLatido > SilencioSegundos)
        s.estado = SaludAutorizador::Estado::SinLatido;
    else
        s.estado = SaludAutorizador::Estado::Funcionando;
    s.texto = Texto(s);
    return s;
}

QString EstadoAutorizador::Texto(const SaludAutorizador &s)
{
    using Estado = SaludAutorizador::Estado;
    QString texto;
    switch (s.estado) {
    case Estado::SinTabla:
        return QStringLiteral("La base de datos no tiene la tabla del autorizador: actualicela con "
                              "scripts/migrar-electronica.sh, como indica el README (factura electronica).");
    case Estado::NuncaIniciado:
        return QStringLiteral("El autorizador de comprobantes electronicos no se inicio nunca en esta "
                              "instalacion.");
    case Estado::Funcionando:
        texto = QStringLiteral("El autorizador funciona en %1 (proceso %2): %3")
                    .arg(s.maquina)
                    .arg(s.pid)
                    .arg(s.actividad.isEmpty() ? QStringLiteral("sin actividad") : s.actividad);
        break;
    case Estado::SinLatido:
        texto =
            QStringLiteral("El autorizador de %1 no da senales desde hace %2 segundos (lo ultimo que hizo: "
                           "%3); avise al administrador.")
                .arg(s.maquina)
                .arg(s.segundosSinLatido)
                .arg(s.actividad.isEmpty() ? QStringLiteral("nada") : s.actividad);
        break;
    case Estado::Detenido:
        texto = QStringLiteral("El autorizador de %1 esta detenido desde el %2; avise al administrador.")
                    .arg(s.maquina, Momento(s.detenido));
        break;
    }
    if (!s.ultimoError.isEmpty())
        texto +=
            QStringLiteral("\nUltimo error del autorizador (%1): %2").arg(Momento(s.errorEn), s.ultimoError);
    return texto;
}
