#include "tests/support/TestServer.h"

#include "store/Error.h"
#include "store/ServerAddress.h"

#include <QFile>

int TestServer::port() const
{
    return serverPort();
}

// The server's socket is a Unix one, which a Windows program cannot open: the fixture made an administrator
// account for loopback TCP (mariadb-server.sh --tcp-admin), whose password it keeps beside the port.
void TestServer::reconnect()
{
    admin_.reset();
    QFile passwordFile(directory_ + QStringLiteral("/admin-password"));
    if (!passwordFile.open(QIODevice::ReadOnly))
        fail(QStringLiteral("administrator session on ") + directory_,
             QStringLiteral("no admin-password: the fixture must start the server with --tcp-admin"));
    ConnectionSettings admin;
    admin.user = QStringLiteral("vkadmin");
    admin.password = QString::fromUtf8(passwordFile.readAll().trimmed());
    admin.connectTimeoutSeconds = 10;
    try {
        admin_ = std::make_unique<mariadb::Session>(admin,
                                                    ServerAddress(QStringLiteral("127.0.0.1"), serverPort()));
    } catch (const Error& error) {
        fail(QStringLiteral("administrator session on ") + directory_, error.message());
    }
}
