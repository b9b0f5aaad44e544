#pragma once

#include <QString>

#include <vector>

// One server the store may connect to.
struct ServerAddress {
    QString host;
    int port = 3306;

    // "host:port", with an IPv6 address in brackets: what the operator may see of it.
    QString display() const;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

// The host setting as a list tried in order: comma-separated items, each `name`, `name:port`,
// `[v6-address]` or `[v6-address]:port`; an item without a port takes defaultPort. Throws Error naming
// the item it cannot read.
std::vector<ServerAddress> parseServerList(const QString& hosts, int defaultPort);
