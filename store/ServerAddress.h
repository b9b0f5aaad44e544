#pragma once

#include "store/Error.h"

#include <QString>

#include <vector>

// One server the store may connect to: a host and port over TCP, or a local socket.
struct ServerAddress {
    ServerAddress() = default;
    ServerAddress(QString hostName, int portNumber)
        : host(std::move(hostName))
        , port(portNumber)
    {}
    static ServerAddress localSocket(QString path)
    {
        ServerAddress address;
        address.socket = std::move(path);
        return address;
    }

    QString host;
    int port = 3306;
    // A Unix socket (a named pipe on Windows); when set, host and port are not used.
    QString socket;

    // "host:port", with an IPv6 address in brackets, or the socket's path: what the operator may see of it.
    QString display() const;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// A host setting that cannot be read; the front ends word it.
class ServerListError : public Error {
public:
    enum class Reason {
        Empty,
        EmptyItem,
        BadPort,
        UnclosedBracket,
        NotIpv6,
        AfterBracket,
        Ipv6WithoutBrackets,
        NoName,
        BadName
    };
    // item: the item as written, or its position (from 1) for an empty one
    ServerListError(Reason reason, QString item);
    Reason reason() const noexcept { return reason_; }
    const QString& item() const noexcept { return item_; }

private:
    Reason reason_;
    QString item_;
};

// The host setting as a list tried in order: comma-separated items, each `name`, `name:port`,
// `[v6-address]` or `[v6-address]:port`; an item without a port takes defaultPort. Throws ServerListError.
std::vector<ServerAddress> parseServerList(const QString& hosts, int defaultPort);
