#pragma once

#include "tests/support/LoopbackListener.h"

#include <QByteArray>

#include <atomic>

// A loopback TCP relay to a server that, once armed, cuts the first connection whose client sends a packet
// holding a chosen statement, after the server has it (the answer never comes back: the client cannot tell
// whether the server ran it) or before. Runs on threads of its own, since the client blocks the test's
// thread.
class CuttingProxy {
public:
    // Where the cut falls: after the packet reached the server (it acts on it, the client never hears),
    // or just before (the server never sees it).
    enum class Moment { AfterTheServerHasIt, BeforeTheServerHasIt };
    CuttingProxy(int serverPort, QByteArray statement, Moment moment = Moment::AfterTheServerHasIt);
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return listener_.port(); }
    void arm() { armed_ = true; }
    // The next count connections are closed as soon as they are accepted, before a byte is relayed.
    void dropNextConnections(int count) { toDrop_ = count; }
    bool cut() const { return cut_; }

private:
    LoopbackListener::Session accept(int client);
    void relay(int client);

    int serverPort_;
    QByteArray statement_;
    Moment moment_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> cut_{false};
    std::atomic<int> toDrop_{0};
    LoopbackListener listener_; // last: its sessions use all of the above until it goes
};
