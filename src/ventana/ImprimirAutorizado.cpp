#include "ImprimirAutorizado.h"

#include "AutorizacionElectronica.h"
#include "DbError.h"
#include "ImpresionGuardada.h"
#include "ImprimirComprobanteElectronico.h"
#include "NumeroElectronico.h"
#include "PrinterError.h"
#include "Valida.h"

ImpresionAutorizada ImprimirAutorizado(TmFacturacion &datos, AutorizacionElectronica &autorizacion, qint64 id,
                                       const std::optional<DatosImpresion> &pantalla, const QString &despues)
{
    const AjustesElectronicos &ajustes = autorizacion.Ajustes();
    ImpresionAutorizada impresion;
    QString nombre = QStringLiteral("comprobante");
    QString motivo;
    try {
        if (!autorizacion.tomarParaImprimir(id))
            return impresion;
        const std::optional<DatosImpresionElectronica> leida =
            ImpresionGuardada(datos, ajustes).Leer(id, pantalla);
        if (!leida)
            return impresion;
        nombre = NumeroElectronico::ConTipo(leida->codigoComprobante, leida->puntoVenta, leida->numero);
        const ResultadoImpresionElectronica r = ImprimirComprobanteElectronico(*leida, 2, ajustes.carpetaPdf);
        if (!r.aviso.isEmpty())
            impresion.mensajes << r.aviso;
        impresion.impreso = true;
        return impresion;
    } catch (const PrinterError &error) {
        motivo = error.message();
    } catch (const ErrorConversion &error) {
        motivo = QString::fromUtf8(error.what());
    } catch (const DbError &error) {
        motivo = error.message();
    }
    try {
        autorizacion.soltarImpresion(id);
    } catch (const DbError &error) {
        impresion.mensajes << error.message();
    }
    impresion.mensajes
        << QStringLiteral("La %1 quedo autorizada, pero no se imprimio: %2\n%3").arg(nombre, motivo, despues);
    return impresion;
}
