#pragma once

#include "core/DownloadCheck.h"
#include "core/Grants.h"
#include "core/LoginPassword.h"
#include "core/SettingsFile.h"
#include "store/FetchStore.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class PendingChanges;

// Whether a publish could go through now, and everything that rests on: the settings and where each came
// from, the server, TLS, the account's grants, the tables and the download server. Found by reading only;
// nothing is written to the server.
struct PublishCheck {
    struct Setting {
        QString key;
        QString value; // as the tool uses it; always empty for the password, which is never shown
        bool set = false;
        SettingsFile::Origin origin;
    };
    QStringList filesRead;
    std::vector<Setting> settings;
    // Where the login's password came from: the file or variable of its setting, the keyring or the
    // operator; None when there was none to try.
    PasswordOrigin passwordOrigin;
    QString passwordAccount; // the keyring's key for this server and account

    // How the settings have the server prove who it is.
    enum class TlsCheck { None, Authority, Pin, AuthorityAndPin, LocalSocket };
    TlsCheck tlsCheck = TlsCheck::None;

    QString server; // host:port/database reached, or the first of the list when none was
    bool connected = false;
    std::optional<FetchStore::SessionFacts> session;
    bool mariaDb = false; // from the version the server announced; MySQL otherwise
    std::vector<GrantLine> grants;
    bool grantsRead = false;
    std::vector<NeededPrivilege> publishMissing;
    std::vector<NeededPrivilege> undoMissing;

    struct Table {
        QString name;
        std::optional<FetchStore::TableFacts> facts; // nothing when the server does not list it
        bool readable = false;
        QString readFailure;
    };
    std::vector<Table> tables; // velkarisfile, velkarisver
    std::optional<std::int32_t> limit;
    std::optional<std::int64_t> entries;

    // The team's change log, when the server was reached.
    struct ChangeLog {
        QString table;
        bool present = false;       // the account sees it
        QString insertRefused;      // the server's refusal of a row from this account; empty: it takes them
        bool inTransaction = false; // a change's row goes in the change's own transaction
        // Who says which account added each row: the server, the client (any account that may add rows may
        // write another's), or the server something else; nothing when it could not be tried.
        std::optional<FetchStore::LogAccount> account;
    };
    std::optional<ChangeLog> changeLog;

    // How changes are kept one at a time on this server, when it was reached.
    struct Serialisation {
        FetchStore::Serialisation kind = FetchStore::Serialisation::NamedLock;
        QString lockName;
        std::optional<bool> lockFree; // the named lock free now, or held by a change under way
        QString lockRefused;          // the server's refusal of the named lock; empty: it takes it
    };
    std::optional<Serialisation> serialisation;

    QString downloadUrl; // empty: no download server is set
    std::optional<DownloadAnswer> download;

    int unsettledChanges = 0;

    // What stands in the way of a publish, and what the operator should know besides, in words.
    QStringList problems;
    QStringList notes;

    bool publishCanGo() const { return problems.isEmpty(); }
};

// Runs every question on the first usable server of the list, as a publish would reach it.
// password is the store's password source: where it found the password is reported.
PublishCheck checkPublishing(FetchStore& store, const SettingsFile::Loaded& loaded,
                             const LoginPassword& password, const PendingChanges& pending);

// "UPDATE en vkrs.velkarisver, ...": privileges as the operator reads them.
QString describeGrants(const std::vector<NeededPrivilege>& privileges, const QString& database);
