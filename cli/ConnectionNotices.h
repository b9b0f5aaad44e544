#pragma once

#include "store/FetchStore.h"

#include <QString>

#include <chrono>
#include <optional>
#include <thread>

struct Output;

// What the command line says of its connections on standard error: the server a connection waits for,
// once it has waited a while (a silent server would otherwise keep it quiet up to the timeouts), and the
// server each command used, once. The connection itself stays on the main thread; a watchdog thread writes
// the waiting line.
class ConnectionNotices {
public:
    ConnectionNotices(const Output& output, const FetchStore& store,
                      std::chrono::milliseconds patience = std::chrono::seconds(1));
    ~ConnectionNotices();
    ConnectionNotices(const ConnectionNotices&) = delete;
    ConnectionNotices& operator=(const ConnectionNotices&) = delete;

    void operator()(FetchStore::ConnectStep step, const ServerAddress& server);

    // A statement waits for another session's lock (waiting), or no longer does. Once it has waited as long
    // as a connection may before it is named, the wait is said, with whose lock it is when the server tells:
    // asked on a session of its own, with password, when there is one to be had without asking.
    void lockWait(bool waiting, const LockWait& wait, const ConnectionSettings& settings,
                  std::optional<QString> password);

private:
    void write(const QString& line) const;

    const Output& output_;
    const FetchStore& store_;
    std::chrono::milliseconds patience_;
    std::jthread watchdog_;
    std::jthread lockWatchdog_;
    QString named_; // the server last named as used
};
