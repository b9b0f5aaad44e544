#include "store/ServerAddress.h"

#include "store/Error.h"

QString ServerAddress::display() const
{
    return host.contains(u':') ? QStringLiteral("[%1]:%2").arg(host).arg(port)
                               : QStringLiteral("%1:%2").arg(host).arg(port);
}

std::vector<ServerAddress> parseServerList(const QString& hosts, int defaultPort)
{
    // Placeholder until the list syntax lands: one host, the default port.
    return {{hosts.trimmed(), defaultPort}};
}
