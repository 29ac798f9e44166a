#pragma once

#include <QString>
#include <stdexcept>

// The printer could not take the job: none installed, the assigned one is gone,
// or the job could not be started. The text is for the operator.
class PrinterError : public std::runtime_error
{
public:
    explicit PrinterError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
