#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

// A loopback TCP relay to a server that, once armed, forwards the client's packet holding a chosen
// statement and then cuts the connection before the answer can come back: the client cannot tell whether
// the server ran it. Runs on a thread of its own, since the client blocks the test's thread.
class CuttingProxy {
public:
    CuttingProxy(int serverPort, QByteArray statement);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return port_; }
    void arm() { armed_ = true; }
    bool cut() const { return cut_; }

private:
    void run();
    void relay(int client);

    int serverPort_;
    QByteArray statement_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> armed_{false};
    std::atomic<bool> cut_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
