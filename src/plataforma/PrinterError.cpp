#include "PrinterError.h"

PrinterError::PrinterError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}
