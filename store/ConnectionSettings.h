#pragma once

#include <QString>

// Where and how the store reaches the game server's database.
struct ConnectionSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 3306;
    QString database = QStringLiteral("vkrs");
    QString user = QStringLiteral("vkop");
    QString password;
    int connectTimeoutSeconds = 10;
    int readTimeoutSeconds = 30;
    int writeTimeoutSeconds = 30;

    // What the operator may see of the server: never the password.
    QString serverDescription() const;
    // Options for QSqlDatabase::setConnectOptions.
    QString driverOptions() const;
};
