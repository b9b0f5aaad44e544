#include "tests/support/CuttingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <stdexcept>

namespace {

constexpr int pollIntervalMs = 50;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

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
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the cutting proxy cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

CuttingProxy::~CuttingProxy()
{
    stopping_ = true;
    thread_.join();
    for (std::thread& session : sessions_)
        session.join();
    ::close(listener_);
}

void CuttingProxy::run()
{
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, pollIntervalMs) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client >= 0 && toDrop_.fetch_sub(1) > 0) {
            ::close(client);
            continue;
        }
        if (client >= 0)
            sessions_.emplace_back([this, client] { relay(client); }); // several tools may share the proxy
    }
}

void CuttingProxy::relay(int client)
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(serverPort_);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    std::array<pollfd, 2> ends{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
    std::array<char, 65536> buffer{};
    bool open = true;
    while (open && !stopping_) {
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
            open = received > 0 && sendAll(to, buffer.data(), received);
            if (open && matches) {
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
