#pragma once

#include "GuardiaNumero.h"

#include <QString>
#include <stdexcept>

// A step of the operation failed and everything of it was undone; the text is what the operator is told.
class ErrorAnulacion : public std::runtime_error
{
public:
    explicit ErrorAnulacion(const QString &mensaje, bool delContador = false, const QString &detalle = {});
    const QString &mensaje() const { return m_mensaje; }
    // What the database said, when it was the database that refused.
    const QString &detalle() const { return m_detalle; }
    // The step's message and, on a line of its own, the database's reason.
    QString texto() const;
    // The step that failed was the reissue's number counter.
    bool delContador() const { return m_delContador; }

private:
    QString m_mensaje;
    bool m_delContador;
    QString m_detalle;
};

// The reissue number was refused (another station issued since it was proposed):
// nothing was written, and the next free number is proposed.
class NumeroRechazado : public ErrorAnulacion
{
public:
    explicit NumeroRechazado(NumeroOcupado ocupado);
    const NumeroOcupado &ocupado() const { return m_ocupado; }

private:
    NumeroOcupado m_ocupado;
};
