#pragma once

#include "ClientPath.h"
#include "DbError.h"
#include "SqlMonitor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <type_traits>
#include <unordered_map>

class NativeStatement;
class WaitBound;

// A handle of the client library (its isc_db_handle and isc_tr_handle), spelt as
// <ibase.h> spells it so that the client's header stays behind the data layer's own
// .cpp files; Connection.cpp checks that the two agree.
using ClientHandle = std::conditional_t<sizeof(void *) == 8, unsigned int, void *>;

// One database connection under a name of its own, with its statement monitor.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QSqlDatabase database() const;
    const QString &name() const { return m_name; }
    // The database as opened ("host:path" or a path); empty before the first open.
    const QString &databaseName() const { return m_databaseName; }
    SqlMonitor &monitor() { return m_monitor; }

    // Throws DbError with the client library's text.
    void open(const QString &databaseName, const QString &user, const QString &password);
    // The error of a statement or transaction step on this connection. A lost
    // connection (the server stopped, the network went away) is said in Spanish and
    // remembered: the next statement or transaction attaches anew first.
    DbError error(const QSqlError &error, const QString &context);
    DbError error(DbError failure);
    // Attaches anew when the connection was lost; throws DbError when it cannot.
    void ensureAttached();
    // Whether the connection was found lost and not attached anew since.
    bool isLost() const { return m_lost; }
    void close();
    bool isOpen() const;

    bool inTransaction() const { return m_inTransaction; }

    // The path a statement takes now, by ClientPath's rule: `declared` is the path
    // it was declared with, if any; `change` tells a change or a call from a read.
    ClientPath path(const QString &sql, std::optional<ClientPath> declared, bool change) const;
    // A statement that path() sends directly, prepared once on this attachment and
    // kept. Null when a read turns out to have columns the client class does not
    // take: it goes through the driver then, and path() says so from then on.
    // Statements built at run time (a filter's) are kept as well, but only the
    // RunTimeStatements used last: one more lets go of the one unused longest. The
    // others stay while the connection does. Throws DbError when it cannot be prepared.
    NativeStatement *statement(const QString &sql, bool builtAtRunTime = false);
    static constexpr std::size_t RunTimeStatements = 64;
    // The transaction a statement runs in now: the store's, or the reads'.
    ClientHandle *currentTransaction();
    ClientHandle *readTransaction();

    // How long one statement may wait for rows another transaction holds; 0: no bound.
    void setWaitLimit(std::chrono::milliseconds limit) { m_waitLimit = limit; }
    std::chrono::milliseconds waitLimit() const { return m_waitLimit; }
    // Runs a statement (its execution or its fetch) within the wait limit. Throws
    // DbError::waitExpired when the bound passed and the statement was cancelled, and
    // DbError::connectionLost when the server did not act on the cancel either (it
    // stopped answering) and the attachment was let go; otherwise returns what the
    // statement returned.
    bool bounded(const std::function<bool()> &statement);
    // Runs a client call that cannot be cancelled (a prepare, the start of a
    // transaction) within the same bound: past it the attachment is let go and
    // DbError::connectionLost is thrown. Returns what the call returned.
    bool guarded(const std::function<bool()> &call);
    // How long past the wait limit a server that ignores the cancel is given.
    static constexpr std::chrono::milliseconds Grace{500};
    // After a server was let go for not answering, attaching anew is not tried for
    // this long: the reads that follow a failed step at once (a list cleared, its
    // lines) would each wait for the client's own bound on a server that still does
    // not answer. The operator's next try comes later.
    static constexpr std::chrono::milliseconds QuietAfterSilence{1000};
    void begin();
    void commit();
    void rollback() noexcept;

    // The reason of a failed attachment in the operator's words, with the client's
    // own text after it.
    static QString attachFailure(const DbError &failure);

private:
    // The attachment was let go after its server stopped answering: the next
    // operation attaches anew. The message says what was under way.
    DbError abandoned(const QString &what);
    WaitBound &waitBound();
    // The commit's answer did not come: stored or not, the connection must tell later.
    DbError uncertain(const QString &clientText, bool answered);
    // False when the connection was found lost (and nothing started); throws otherwise.
    bool startTransaction();
    // Ends the standing reads before the driver lets go of the attachment, which it
    // cannot do with a transaction still open.
    void endReads() noexcept;
    void takeNativeHandle();
    QString m_name;
    SqlMonitor m_monitor;
    bool m_inTransaction = false;
    bool m_lost = false;
    std::optional<std::chrono::steady_clock::time_point> m_silentSince;
    QString m_databaseName;
    QString m_user;
    QString m_password;
    std::chrono::milliseconds m_waitLimit{5000};
    std::unique_ptr<WaitBound> m_waitBound;
    ClientHandle m_nativeDatabase = 0;
    ClientHandle m_readTransaction = 0;
    ClientHandle m_writeTransaction = 0;
    struct CachedStatement
    {
        std::unique_ptr<NativeStatement> statement;
        bool builtAtRunTime = false;
        quint64 lastUse = 0;
    };
    std::unordered_map<QString, CachedStatement> m_statements;
    quint64 m_statementUses = 0;
    QSet<QString> m_driverReads;
};
