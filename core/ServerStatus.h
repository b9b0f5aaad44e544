#pragma once

#include "store/ConnectionSettings.h"
#include "store/LockWait.h"

#include <QString>

#include <optional>

class FetchStore;

// Where a front end shows which server it talks to.
class ServerStatus {
public:
    virtual ~ServerStatus() = default;
    // The server in use, "host:port/database".
    virtual void showServer(const QString& description) = 0;
    // The server a connection is being tried on, shown at once: the try that follows blocks.
    virtual void showConnecting(const QString& server) = 0;
};

// Follows the store's connections: the server being tried, told before the try blocks, then the server in
// use (or, after a failed try, the one the next try starts from). Shows the server at once.
void showConnectionsIn(ServerStatus& status, FetchStore& store);

// What a statement waits for, once it has waited for another session's lock (the change lock, or the limit's
// row): with whose lock it is when the server tells, asked on a session of its own with password when there
// is one (wiped once used). server: as the operator sees it. Safe to call from a thread of its own.
QString lockWaitNotice(const LockWait& wait, const ConnectionSettings& settings,
                       std::optional<QString> password, const QString& server);
