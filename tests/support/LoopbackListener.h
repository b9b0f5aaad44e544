#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <thread>

// Listens on a loopback port of its own and hands each accepted connection over. The hand-over runs on the
// listener's thread, in the order connections arrive; what it returns then runs on a thread of its own,
// joined when the listener goes. Sessions watch stopping() to end with it.
class LoopbackListener {
public:
    // The work of one accepted connection (its socket), or nothing once the socket is dealt with.
    using Session = std::function<void()>;
    using HandOver = std::function<Session(int client)>;

    // what: named in the error when the port cannot be had.
    LoopbackListener(const char* what, int backlog, HandOver handOver);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return port_; }
    bool stopping() const { return stopping_; }

    // A socket connected to port on loopback, or -1.
    static int connectTo(int port);

private:
    void acceptConnections();

    HandOver handOver_;
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::list<std::thread> sessions_;
    std::thread acceptor_;
};
