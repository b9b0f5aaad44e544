#pragma once

#include <QString>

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
