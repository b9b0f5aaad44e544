#include "tests/support/LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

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

} // namespace

LoopbackListener::LoopbackListener(const char* what, int backlog, HandOver handOver)
    : handOver_(std::move(handOver))
{
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose a free port; getsockname() then writes the chosen one into
    // address.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, backlog) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socket_ >= 0)
            ::close(socket_);
        throw std::runtime_error(std::string(what) + " cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptConnections(); });
}

LoopbackListener::~LoopbackListener()
{
    // The order matters: once the acceptor has been joined, nothing adds to sessions_, so the loop
    // can walk it without a lock. A session that ignores stopping() would block here.
    stopping_ = true;
    acceptor_.join();
    for (std::thread& session : sessions_)
        session.join();
    ::close(socket_);
}

int LoopbackListener::connectTo(int port)
{
    const int connected = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    if (connected >= 0 &&
        ::connect(connected, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return connected;
    if (connected >= 0)
        ::close(connected);
    return -1;
}

void LoopbackListener::acceptConnections()
{
    while (!stopping_) {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, pollIntervalMs) <= 0)
            continue;
        const int client = ::accept(socket_, nullptr, nullptr);
        if (client < 0)
            continue;
        if (Session session = handOver_(client))
            sessions_.emplace_back(std::move(session));
    }
}
