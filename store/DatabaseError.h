#pragma once

#include "store/Error.h"
#include "store/ServerAddress.h"

#include <vector>

// A failure reported by the server or the client library: its own text and error number.
class DatabaseError : public Error {
public:
    DatabaseError(unsigned code, QString message);

    unsigned code() const noexcept { return code_; }
    // The session is gone or in an unknown state (dropped, killed, timed out, never opened): it must be
    // opened anew before the next statement, and whatever was in flight may or may not have happened.
    bool connectionLost() const noexcept;

private:
    unsigned code_;
};

// A write the server accepted with warnings: the value it stored is not the one sent. Carries the
// server's first warning.
class WriteWarningError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Another session held the change lock (FetchStore::lockChanges) for as long as the tool waits: another
// change under way, which this one must not run beside. Nothing was written.
class ChangeLockBusyError : public Error {
public:
    ChangeLockBusyError(QString lockName, int seconds)
        : Error(QStringLiteral("another session held the lock %1 for %2 s").arg(lockName).arg(seconds))
        , lockName_(std::move(lockName))
        , seconds_(seconds)
    {}
    const QString& lockName() const noexcept { return lockName_; }
    int seconds() const noexcept { return seconds_; }

private:
    QString lockName_;
    int seconds_;
};

// A number in a result that does not fit the 32 bits the fetch list carries.
class ValueOutOfRangeError : public Error {
public:
    explicit ValueOutOfRangeError(QString column);
    const QString& column() const noexcept { return column_; }

private:
    QString column_;
};

// The server showed a certificate whose SHA-256 fingerprint is not the pinned one; nothing was sent.
class TlsPinMismatchError : public Error {
public:
    TlsPinMismatchError(ServerAddress server, QString pinned, QString seen);
    const ServerAddress& server() const noexcept { return server_; }
    const QString& pinnedFingerprint() const noexcept { return pinned_; }
    const QString& seenFingerprint() const noexcept { return seen_; }

private:
    ServerAddress server_;
    QString pinned_;
    QString seen_;
};

// The pinned certificate could not be checked: the server did not answer in time, refused, offers no TLS, or
// the handshake failed. Nothing of the login was sent, and no session is tried unchecked.
class TlsPinUncheckedError : public Error {
public:
    enum class Reason { NoConnection, NoAnswer, NoTls, HandshakeFailed };
    TlsPinUncheckedError(ServerAddress server, Reason reason, QString detail);
    const ServerAddress& server() const noexcept { return server_; }
    Reason reason() const noexcept { return reason_; }
    const QString& detail() const noexcept { return detail_; } // the system's words, when it has some

private:
    ServerAddress server_;
    Reason reason_;
    QString detail_;
};

// The server asked for the whole password (caching_sha2_password without a cached login, or
// sha256_password) on a session that could neither carry it inside TLS nor encrypt it with a pinned key: the
// login ended before any of it left.
class UnprotectedPasswordError : public Error {
public:
    UnprotectedPasswordError()
        : Error(QStringLiteral("the server asked for the whole password on an unprotected session"))
    {}
};

// Why one server of the list was not used.
struct ServerRefusal {
    enum class Reason {
        Failed,              // could not connect or log in: detail is the library's or server's text
        ReadOnly,            // a standby: read_only is ON
        NotPrimary,          // a Galera node outside the Primary component: detail is its cluster status
        NotReady,            // a Galera node that is not ready (wsrep_ready OFF) or rejects writes
        StateUnreadable,     // the server answered a question about its state with an error: code, detail
        UnprotectedPassword, // see UnprotectedPasswordError
        PinUnchecked,        // its pinned certificate could not be checked: detail is the system's words
    };
    ServerAddress server;
    Reason reason;
    QString detail;
    unsigned code = 0; // the error number when Failed
};

// No server of the list could be used; one refusal per server, in the order tried.
class NoServerError : public Error {
public:
    explicit NoServerError(std::vector<ServerRefusal> refusals);
    const std::vector<ServerRefusal>& refusals() const noexcept { return refusals_; }

private:
    std::vector<ServerRefusal> refusals_;
};
