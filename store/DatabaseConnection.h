#pragma once

#include "store/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>

// One MySQL session under a name of its own; removed from Qt's registry when destroyed.
class DatabaseConnection {
public:
    explicit DatabaseConnection(const ConnectionSettings& settings);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Throws DatabaseError when the session cannot be opened, TlsNotUsedError when it would be in plain text
    // although TLS is asked for; the connection then stays closed.
    void open();
    void close();
    bool isOpen() const { return database_.isOpen(); }
    QSqlDatabase database() const { return database_; }

private:
    bool encrypted() const;

    ConnectionSettings settings_;
    QString name_;
    QSqlDatabase database_; // registered under name_ by the first open
};
