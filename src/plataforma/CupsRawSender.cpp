#include "CupsRawSender.h"

#include "PrinterError.h"

#include <cups/cups.h>

namespace {

QString motivo(const QString &cola)
{
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("La impresora %1 no esta disponible.").arg(cola);
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("La impresora %1 no acepta trabajos.").arg(cola);
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("No se pudo conectar con el servicio de impresion.");
    default:
        return QStringLiteral("La impresora %1 rechazo el trabajo (%2).")
            .arg(cola, QString::fromUtf8(cupsLastErrorString()));
    }
}

} // namespace

bool CupsRawSender::queueExists(const QString &cola)
{
    const QByteArray nombre = cola.toUtf8();
    cups_dest_t *destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nombre.constData(), nullptr);
    if (destino == nullptr)
        return false;
    cupsFreeDests(1, destino);
    return true;
}

void CupsRawSender::send(const QString &cola, const QString &titulo, const QByteArray &datos)
{
    const QByteArray nombre = cola.toUtf8();
    const QByteArray tituloUtf8 = titulo.toUtf8();
    const int trabajo =
        cupsCreateJob(CUPS_HTTP_DEFAULT, nombre.constData(), tituloUtf8.constData(), 0, nullptr);
    if (trabajo == 0)
        throw PrinterError(motivo(cola));
    const auto cancelar = [&] {
        const QString texto = motivo(cola);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nombre.constData(), trabajo, 0);
        return PrinterError(texto);
    };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nombre.constData(), trabajo, tituloUtf8.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        throw cancelar();
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, datos.constData(), static_cast<size_t>(datos.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.constData());
        throw cancelar();
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre.constData()) != IPP_STATUS_OK)
        throw cancelar();
}
