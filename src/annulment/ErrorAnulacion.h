#pragma once

#include <QString>
#include <stdexcept>

// A step of the operation failed and everything of it was undone; the text is what the operator is told.
class ErrorAnulacion : public std::runtime_error
{
public:
    explicit ErrorAnulacion(const QString &mensaje, bool delContador = false);
    const QString &mensaje() const { return m_mensaje; }
    // The step that failed was the reissue's number counter.
    bool delContador() const { return m_delContador; }

private:
    QString m_mensaje;
    bool m_delContador;
};
