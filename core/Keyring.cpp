#include "core/Keyring.h"

#include "store/ServerAddress.h"

#include <QStringList>

QString keyringKey(const ConnectionSettings& settings)
{
    QStringList servers;
    if (!settings.socket.isEmpty()) {
        servers << ServerAddress::localSocket(settings.socket).display();
    } else {
        for (const ServerAddress& server : parseServerList(settings.host, settings.port))
            servers << server.display();
    }
    return settings.user + u'@' + servers.join(u',') + u'/' + settings.database;
}
