#pragma once

#include <QString>
#include <stdexcept>

// The printer could not take the job: none installed, the assigned one is gone,
// or the job could not be started. The text is for the operator.
class ErrorImpresora : public std::runtime_error
{
public:
    explicit ErrorImpresora(const QString &mensaje);
    const QString &mensaje() const { return m_mensaje; }

private:
    QString m_mensaje;
};
