#pragma once

#include "ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The private MariaDB the test fixture started, seen from a test: the operator's settings, and an
// administrator session (root, through the private socket) that sets up and inspects the tables
// independently of the code under test.
class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    static QString directory();
    static int port();
    // The operator account with the shipped settings, on the private server's port.
    static ConnectionSettings operatorSettings();
    // A loopback port with nothing listening: connections are refused at once.
    static int closedPort();

    // Runs statements as administrator in database vkrs; fails the test (QFAIL-style) by throwing on error.
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    std::vector<QStringList> rows(const QString& sql);

    // Empty fetch list, one version row 701 with the given limit.
    void resetTables(int versionLimit = 100);
    // Kills every session of the operator account, as a server restart would.
    void killOperatorSessions();

private:
    QString name_;
};
