#pragma once

#include "store/ConnectionSettings.h"
#include "store/ServerAddress.h"

#include <QString>

#include <cstdint>
#include <optional>

// A session of the tool's about to wait for another session's lock, as a watcher sees it: the change lock
// (a named lock, GET_LOCK) or the limit's row.
struct LockWait {
    ServerAddress server;
    std::uint64_t sessionId = 0; // the server's id of the waiting session, CONNECTION_ID()
    bool mysql8 = false;         // MySQL 8.0 or later: row lock waits are listed in the performance schema
    QString changeLock;          // the named lock waited for; empty: the limit's row
};

// The session that holds the lock another waits for, as the server names it.
struct LockHolder {
    std::uint64_t sessionId = 0;
    QString user; // empty when the account may not see that session's details
    QString host;
    qint64 seconds = -1; // how long it has been in its present state; -1: not told
};

// Asks the server, on a short session of its own with this password, who holds the lock the waiting session
// waits for. Nothing when the server does not tell this account (InnoDB's lists need PROCESS, MySQL's
// performance schema a grant on it, and either may be off), or the question fails in any way: it is only
// ever an addition to a notice. A named lock's holder is told to every account (IS_USED_LOCK), its account
// and address only with PROCESS. Safe to call from a thread of its own.
std::optional<LockHolder> lockHolder(ConnectionSettings settings, const QString& password,
                                     const LockWait& wait);
