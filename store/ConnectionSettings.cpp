/*
 * Turns the connection settings into two strings: a short server description and the option list
 * for Qt's MySQL driver.
 */
#include "store/ConnectionSettings.h"

#include <QStringList>

QString ConnectionSettings::serverDescription() const
{
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}

QString ConnectionSettings::driverOptions() const
{
    // CLIENT_FOUND_ROWS: an UPDATE reports rows matched, so rewriting the same limit still counts as found.
    QStringList options{
        QStringLiteral("CLIENT_FOUND_ROWS=1"),
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeoutSeconds),
        QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(readTimeoutSeconds),
        QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(writeTimeoutSeconds),
    };
    if (tlsRequired()) {
        options << QStringLiteral("SSL_CA=") + tlsCaFile;
        // Certificate and key are added independently of each other, and an empty path leaves its
        // option out.
        if (!tlsCertFile.isEmpty())
            options << QStringLiteral("SSL_CERT=") + tlsCertFile;
        if (!tlsKeyFile.isEmpty())
            options << QStringLiteral("SSL_KEY=") + tlsKeyFile;
    }
    // Qt splits the option string at semicolons, so each entry is one NAME=value pair.
    return options.join(u';');
}
