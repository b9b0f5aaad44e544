#pragma once

#include "store/Error.h"

class QSqlError;

// A failure reported by the database layer; the message is its own text (the server's or client library's).
class DatabaseError : public Error {
public:
    explicit DatabaseError(const QSqlError& error);

    // True when the session itself is gone or in an unknown state (dropped, timed out, never opened):
    // the connection must be opened anew before the next statement.
    bool connectionLost() const noexcept { return connectionLost_; }

private:
    bool connectionLost_ = false;
};

// TLS was asked for, but the server answered in plain text: the session is closed rather than used.
class TlsNotUsedError : public Error {
public:
    TlsNotUsedError()
        : Error(QString())
    {}
};
