#include "RespuestaHttp.h"

#include <QList>

bool RespuestaHttp::recibir(const QByteArray &bytes)
{
    FCrudo += bytes;
    while (!FConCabecera) {
        const qsizetype fin = FCrudo.indexOf("\r\n\r\n");
        if (fin < 0)
            return false;
        leerCabecera(FCrudo.left(fin));
        FCrudo.remove(0, fin + 4);
        if (FIlegible)
            return false;
        // "100 Continue" and the like come before the answer itself.
        FConCabecera = FEstado >= 200;
    }
    if (FIlegible || FCompleta)
        return FCompleta;
    if (FPorPartes)
        return FCompleta = juntarPartes();
    if (FLargo >= 0 && FCrudo.size() >= FLargo) {
        FCuerpo = FCrudo.left(FLargo);
        FCrudo.clear();
        return FCompleta = true;
    }
    return false;
}

bool RespuestaHttp::terminar()
{
    if (FConCabecera && !FIlegible && !FPorPartes && FLargo < 0 && !FCompleta) {
        FCuerpo = std::move(FCrudo);
        FCompleta = true;
    }
    return FCompleta;
}

void RespuestaHttp::leerCabecera(const QByteArray &cabecera)
{
    const QList<QByteArray> lineas = cabecera.split('\n');
    const QList<QByteArray> primera = lineas.value(0).trimmed().split(' ');
    bool ok = false;
    FEstado = primera.value(1).toInt(&ok);
    if (!primera.value(0).startsWith("HTTP/1.") || !ok || FEstado < 100) {
        FIlegible = true;
        return;
    }
    FCerrar = primera.value(0) == "HTTP/1.0";
    FLargo = -1;
    FPorPartes = false;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const qsizetype dos = lineas[i].indexOf(':');
        if (dos <= 0)
            continue;
        const QByteArray nombre = lineas[i].left(dos).trimmed().toLower();
        const QByteArray valor = lineas[i].mid(dos + 1).trimmed().toLower();
        if (nombre == "content-length") {
            FLargo = valor.toLongLong(&ok);
            if (!ok || FLargo < 0)
                FIlegible = true;
        } else if (nombre == "transfer-encoding") {
            FPorPartes = valor.contains("chunked");
        } else if (nombre == "connection") {
            FCerrar = valor == "close" || (FCerrar && valor != "keep-alive");
        }
    }
    // A 204 or a 304 has no body whatever its head says.
    if (FEstado == 204 || FEstado == 304)
        FLargo = 0;
    if (FPorPartes)
        FLargo = -1;
}

bool RespuestaHttp::juntarPartes()
{
    for (;;) {
        const qsizetype fin = FCrudo.indexOf("\r\n");
        if (fin < 0)
            return false;
        bool ok = false;
        const qint64 parte = FCrudo.left(fin).split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || parte < 0) {
            FIlegible = true;
            return false;
        }
        if (parte == 0) {
            // The trailer's fields, if any, end with an empty line.
            if (FCrudo.mid(fin, 4) != "\r\n\r\n" && FCrudo.indexOf("\r\n\r\n", fin) < 0)
                return false;
            FCrudo.clear();
            return true;
        }
        if (FCrudo.size() < fin + 2 + parte + 2)
            return false;
        if (FCrudo.mid(fin + 2 + parte, 2) != "\r\n") {
            FIlegible = true;
            return false;
        }
        FCuerpo += FCrudo.mid(fin + 2, parte);
        FCrudo.remove(0, fin + 2 + parte + 2);
    }
}
