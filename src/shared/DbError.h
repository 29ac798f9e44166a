#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

// A failure reported by the database or its client library, carried out of the data layer.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int nativeCode = 0);
    static DbError from(const QSqlError &error, const QString &context = QString());
    // A statement that waited longer than its bound and was cancelled.
    static DbError waitExpired(const QString &message);

    // The server's or client library's own text.
    const QString &message() const { return m_message; }
    // SQLCODE, 0 when unknown.
    int nativeCode() const { return m_code; }
    // A lock or update conflict with another transaction.
    bool isConflict() const { return m_code == -913; }
    // The wait was cut short by its bound: another transaction held what this one needed.
    bool isTimeout() const { return m_timeout; }

private:
    QString m_message;
    int m_code;
    bool m_timeout = false;
};
