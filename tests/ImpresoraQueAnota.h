#pragma once

// A printer that keeps every job: the printer position it was sent to and the texts printed on it.
#include "PlatformPrinter.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

struct Trabajo
{
    int impresora = -2;
    QStringList textos;
};

class ImpresoraQueAnota : public PlatformPrinter
{
public:
    explicit ImpresoraQueAnota(QList<Trabajo> &trabajos) : m_trabajos(trabajos) {}
    void select(int indice) override { m_impresora = indice; }
    void beginDocument() override { m_trabajos.append(Trabajo{m_impresora, {}}); }
    void setFont(const QString &) override {}
    void drawText(int, int, const QString &texto) override { m_trabajos.last().textos << texto.trimmed(); }
    void endDocument() override {}

private:
    QList<Trabajo> &m_trabajos;
    int m_impresora = -2;
};

// Letter A to the printer in position 3 and B to 4 in the settings folder's
// Impresoras.ini, and every job kept in the list; false when the file cannot be written.
inline bool AnotarTrabajos(const QString &carpeta, QList<Trabajo> &trabajos)
{
    QFile ini(QDir(carpeta).filePath(QStringLiteral("Impresoras.ini")));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[ImpresorasFacturas]\r\nA=3\r\nB=4\r\n") < 0)
        return false;
    trabajos.clear();
    PlatformPrinter::setFactory([&trabajos] { return std::make_unique<ImpresoraQueAnota>(trabajos); });
    return true;
}
