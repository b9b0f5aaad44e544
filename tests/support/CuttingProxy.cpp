#include "tests/support/CuttingProxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

namespace {

constexpr int pollIntervalMs = 50;

bool sendAll(int socket, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

CuttingProxy::CuttingProxy(int serverPort, QByteArray statement, Moment moment)
    : serverPort_(serverPort)
    , statement_(std::move(statement))
    , moment_(moment)
    , listener_("the cutting proxy", 4, [this](int client) { return accept(client); })
{}

LoopbackListener::Session CuttingProxy::accept(int client)
{
    // With a count of 2, the first two connections read 2 and 1 and are closed, and the third
    // reads 0 and is relayed. The counter then runs below zero until dropNextConnections() sets it
    // again.
    if (toDrop_.fetch_sub(1) > 0) {
        ::close(client);
        return {};
    }
    return [this, client] { relay(client); }; // several tools may share the proxy
}

void CuttingProxy::relay(int client)
{
    const int server = LoopbackListener::connectTo(serverPort_);
    if (server < 0) {
        ::close(client);
        return;
    }
    std::array<pollfd, 2> ends{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
    std::array<char, 65536> buffer{};
    bool open = true;
    while (open && !listener_.stopping()) {
        if (::poll(ends.data(), ends.size(), pollIntervalMs) <= 0)
            continue;
        for (std::size_t from = 0; from < ends.size() && open; ++from) {
            if (!(ends[from].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t received = ::recv(ends[from].fd, buffer.data(), buffer.size(), 0);
            const int to = ends[1 - from].fd;
            // One cut only: whoever sends the statement first loses the connection, the others go through.
            const bool matches = received > 0 && from == 0 &&
                                 QByteArray::fromRawData(buffer.data(), received).contains(statement_) &&
                                 armed_.exchange(false);
            if (matches && moment_ == Moment::BeforeTheServerHasIt) {
                cut_ = true;
                open = false;
                break;
            }
            if (matches && moment_ == Moment::HeldUntilReleased) {
                holding_ = true;
                while (!released_ && !listener_.stopping())
                    std::this_thread::sleep_for(std::chrono::milliseconds(pollIntervalMs));
                holding_ = false;
            }
            open = received > 0 && sendAll(to, buffer.data(), received);
            if (open && matches && moment_ == Moment::AfterTheServerHasIt) {
                // Let the server act on it, then drop both sides before its answer is relayed.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                cut_ = true;
                open = false;
            }
        }
    }
    ::close(client);
    ::close(server);
}
