#pragma once

#include "store/ConnectionSettings.h"
#include "store/DatabaseError.h"
#include "store/MariaDb.h"
#include "store/PasswordSource.h"
#include "store/ServerAddress.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a server says of itself: whether it takes writes, and what identifies it.
struct ServerState {
    bool galera = false;
    bool readOnly = false;
    bool ready = true;     // a Galera node: wsrep_ready, and not rejecting queries
    QString clusterStatus; // a Galera node: Primary, non-Primary...
    QString identity;      // ServerIdentity
};

// The servers of the settings, tried from the top for one that takes writes, with the login's password: a
// source's password is asked afresh for every round, and a new one tried while the source offers one after
// every server refused it as wrong. Holds the only copy of the settings the store keeps.
class ServerList {
public:
    explicit ServerList(const ConnectionSettings& settings);

    const ConnectionSettings& settings() const { return settings_; }
    // The server in use, or the first of the list while none is; the socket when the settings name one.
    ServerAddress server() const { return inUse_.value_or(servers_.front()); }
    // The server of the last session or try, which a failure concerns; the first of the list before any.
    ServerAddress lastServer() const { return last_.value_or(servers_.front()); }
    // "host:port/database" (or "socket/database") of that server: never the password.
    QString serverDescription() const;
    bool describesOneOfMine(const QString& description) const;

    // Told around each try: Trying before anything is sent to that server, then Opened or Failed.
    enum class ConnectStep { Trying, Opened, Failed };
    using ConnectionWatcher = std::function<void(ConnectStep step, const ServerAddress& server)>;
    void watchConnections(ConnectionWatcher watcher) { watcher_ = std::move(watcher); }
    // Each login's password comes from source (which must outlive the list) instead of the settings.
    void takePasswordsFrom(PasswordSource& source);
    QString passwordPlace() const { return passwordSource_ ? passwordSource_->place() : QString(); }

    // Opens a session on the first server of the list that takes writes, and hands it to take with what that
    // server said of itself, before the watcher hears of it and the password source learns that it was
    // taken. Throws DatabaseError with the one server's refusal, UnprotectedPasswordError, or NoServerError
    // with every server's.
    using Take = std::function<void(std::unique_ptr<mariadb::Session> session, const ServerState& state)>;
    void open(const Take& take);
    // The session in use has gone.
    void closed() { inUse_.reset(); }

    ServerState stateOf(mariadb::Session& session) const;
    // Why a server in that state is not used; nothing when it is (one server is always used as it is).
    std::optional<ServerRefusal> refusalOf(const ServerAddress& server, const ServerState& state) const;
    // How long a statement waits for another session's lock: well before the read timeout.
    int lockWaitSeconds() const;

private:
    bool tryEveryServer(const QString& password, std::vector<ServerRefusal>& refusals, const Take& take);
    bool openOn(const ServerAddress& server, const QString& password, std::vector<ServerRefusal>& refusals,
                const Take& take);

    ConnectionSettings settings_;
    std::vector<ServerAddress> servers_;
    std::optional<ServerAddress> inUse_;
    std::optional<ServerAddress> last_;
    ConnectionWatcher watcher_;
    PasswordSource* passwordSource_ = nullptr; // not owned; none: the settings' password
};
