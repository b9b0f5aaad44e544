/*
 * Turns the operator's host setting into an ordered list of servers, and an address back into
 * display text. parseServerList splits the setting at commas and hands each trimmed item to
 * parseItem, which checks the host and sends a written port through portOf. The first bad item
 * throws ServerListError, so a caller gets the whole list or nothing.
 */
#include "store/ServerAddress.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int maximumPort = 65535;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int portOf(const QString& item, const QString& text)
{
    // Digits only: toInt alone would take "+33" or " 33".
    bool ok = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), isAsciiDigit);
    // toInt clears ok when the digits overflow an int, so "99999999999" is refused as surely as
    // "0" or "65536", which convert but miss the range.
    const int port = ok ? text.toInt(&ok) : 0;
    if (!ok || port < 1 || port > maximumPort)
        throw ServerListError(ServerListError::Reason::BadPort, item);
    return port;
}

// True for an empty name as well, so parseItem must refuse that case first.
bool isHostName(const QString& name)
{
    // Names and IPv4 addresses as the resolver takes them: ASCII letters, digits, '-', '_' and '.'.
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' ||
               c == u'_' || c == u'.';
    });
}

bool isIpv6Address(const QString& address)
{
    QUrl url;
    url.setHost(address, QUrl::StrictMode);
    // The colon is required because QUrl also accepts plain names and IPv4 addresses as hosts.
    return address.contains(u':') && url.isValid() && !url.host().isEmpty();
}

ServerAddress parseItem(const QString& item, int defaultPort)
{
    if (item.startsWith(u'[')) {
        const qsizetype close = item.indexOf(u']');
        if (close < 0)
            throw ServerListError(ServerListError::Reason::UnclosedBracket, item);
        // For "[::1]:3307" close is 4, so the address is "::1" and the rest ":3307".
        const QString address = item.mid(1, close - 1);
        if (!isIpv6Address(address))
            throw ServerListError(ServerListError::Reason::NotIpv6, item);
        const QString rest = item.mid(close + 1);
        if (rest.isEmpty())
            return {address, defaultPort};
        if (!rest.startsWith(u':'))
            throw ServerListError(ServerListError::Reason::AfterBracket, item);
        return {address, portOf(item, rest.mid(1))};
    }
    // "db" gives one part and "db:3307" two; "::1" gives three, so it needs brackets. "db:" also
    // gives two, and portOf refuses the empty port instead of taking the default.
    const QStringList parts = item.split(u':');
    if (parts.size() > 2)
        throw ServerListError(ServerListError::Reason::Ipv6WithoutBrackets, item);
    if (parts.first().isEmpty())
        throw ServerListError(ServerListError::Reason::NoName, item);
    if (!isHostName(parts.first()))
        throw ServerListError(ServerListError::Reason::BadName, item);
    return {parts.first(), parts.size() == 2 ? portOf(item, parts.last()) : defaultPort};
}

} // namespace

// The base is initialised first, so the message is built before item is moved from.
ServerListError::ServerListError(Reason reason, QString item)
    : Error(QStringLiteral("the host setting cannot be read at item \"%1\"").arg(item))
    , reason_(reason)
    , item_(std::move(item))
{}

QString ServerAddress::display() const
{
    if (!socket.isEmpty())
        return socket;
    return host.contains(u':') ? QStringLiteral("[%1]:%2").arg(host).arg(port)
                               : QStringLiteral("%1:%2").arg(host).arg(port);
}

std::vector<ServerAddress> parseServerList(const QString& hosts, int defaultPort)
{
    if (hosts.trimmed().isEmpty())
        throw ServerListError(ServerListError::Reason::Empty, QString());
    std::vector<ServerAddress> servers;
    const QStringList items = hosts.split(u',');
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QString item = items.at(index).trimmed();
        // "a,,b" reports item 2; a trailing comma is refused too.
        if (item.isEmpty())
            throw ServerListError(ServerListError::Reason::EmptyItem, QString::number(index + 1));
        servers.push_back(parseItem(item, defaultPort));
    }
    return servers;
}
