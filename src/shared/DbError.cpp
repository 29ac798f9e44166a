/*
 * Builds the data layer's exception, keeping the text both as a QString and as the UTF-8 what() of
 * std::runtime_error.
 */
#include "DbError.h"

DbError::DbError(const QString &message, int nativeCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(nativeCode)
{}

DbError DbError::waitExpired(const QString &message)
{
    DbError error(message);
    error.m_timeout = true;
    return error;
}

DbError DbError::from(const QSqlError &error, const QString &context)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = context;
    // A native code that is empty or not a number becomes 0.
    return DbError(text, error.nativeErrorCode().toInt());
}
