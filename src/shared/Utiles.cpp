/*
 * Pads trimmed text on the left and finds the running program's folder.
 */
#include "Utiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
bool esBlancoOControl(QChar c)
{
    return c.unicode() <= 0x20;
}
} // namespace

QString RellenarIzquierda(const QString &texto, const QString &relleno, int ancho)
{
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && esBlancoOControl(texto.at(inicio)))
        ++inicio;
    // Stops at inicio, so an all-blank text becomes empty and the result is padding alone.
    while (fin > inicio && esBlancoOControl(texto.at(fin - 1)))
        --fin;
    const QString recortado = texto.mid(inicio, fin - inicio);
    if (ancho <= recortado.size())
        return recortado;
    // Reaches exactly ancho only with a one-character relleno: "42" padded with "0" to 8 gets six
    // zeros.
    return relleno.repeated(ancho - recortado.size()) + recortado;
}

QString CarpetaPrograma()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (tools, early start-up) the kernel still knows the program.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}
