#pragma once

#include "tests/support/LoopbackListener.h"

#include <QByteArray>

#include <atomic>

// A loopback TCP relay to a server that, once armed, cuts the first connection whose client sends a packet
// holding a chosen statement, after the server has it (the answer never comes back: the client cannot tell
// whether the server ran it) or before; or holds that packet back until the test lets it go. Runs on threads
// of its own, since the client blocks the test's thread. Like an SSH tunnel, the same local port may lead to
// another server from one connection to the next.
class CuttingProxy {
public:
    // Where the cut falls: after the packet reached the server (it acts on it, the client never hears),
    // or just before (the server never sees it); or no cut: the packet waits until release().
    enum class Moment { AfterTheServerHasIt, BeforeTheServerHasIt, HeldUntilReleased };
    CuttingProxy(int serverPort, QByteArray statement, Moment moment = Moment::AfterTheServerHasIt);
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return listener_.port(); }
    void arm() { armed_ = true; }
    // Connections from now on lead to this server.
    void redirect(int serverPort) { serverPort_ = serverPort; }
    // A held packet: whether one waits now, and letting it go on to the server.
    bool holding() const { return holding_; }
    void release() { released_ = true; }
    // The next count connections are closed as soon as they are accepted, before a byte is relayed.
    void dropNextConnections(int count) { toDrop_ = count; }
    bool cut() const { return cut_; }

private:
    LoopbackListener::Session accept(int client);
    void relay(int client);

    std::atomic<int> serverPort_;
    QByteArray statement_;
    Moment moment_;
    std::atomic<bool> armed_{false};
    std::atomic<bool> cut_{false};
    std::atomic<int> toDrop_{0};
    std::atomic<bool> holding_{false};
    std::atomic<bool> released_{false};
    LoopbackListener listener_; // last: its sessions use all of the above until it goes
};
