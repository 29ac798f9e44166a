#pragma once

// A printer that keeps every job: the printer position it was sent to and the texts printed on it.
#include "ImpresoraPlataforma.h"

#include <QList>
#include <QStringList>

struct Trabajo
{
    int impresora = -2;
    QStringList textos;
};

class ImpresoraQueAnota : public ImpresoraPlataforma
{
public:
    explicit ImpresoraQueAnota(QList<Trabajo> &trabajos) : m_trabajos(trabajos) {}
    void seleccionar(int indice) override { m_impresora = indice; }
    void comenzarDocumento() override { m_trabajos.append(Trabajo{m_impresora, {}}); }
    void fijarFuente(const QString &) override {}
    void dibujarTexto(int, int, const QString &texto) override
    {
        m_trabajos.last().textos << texto.trimmed();
    }
    void terminarDocumento() override {}

private:
    QList<Trabajo> &m_trabajos;
    int m_impresora = -2;
};
