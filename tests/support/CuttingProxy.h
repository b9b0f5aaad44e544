#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>
#include <vector>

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
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return port_; }
    void arm() { armed_ = true; }
    // The next count connections are closed as soon as they are accepted, before a byte is relayed.
    void dropNextConnections(int count) { toDrop_ = count; }
    bool cut() const { return cut_; }

private:
    void run();
    void relay(int client);

    int serverPort_;
    QByteArray statement_;
    Moment moment_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> armed_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<int> toDrop_{0};
    std::thread thread_;
    std::vector<std::thread> sessions_; // one relay each, joined when the proxy goes
};
