#pragma once

#include "store/ConnectionSettings.h"

#include <QString>

// The desktop's keyring (the Secret Service on Linux, the Credential Manager on Windows), where an operator
// keeps the account's password instead of in a file. One entry per server and account.
class Keyring {
public:
    enum class Status {
        Done,      // read: found; write, remove: done
        Absent,    // no entry under that key
        Locked,    // the keyring is locked and was not unlocked
        NoService, // no keyring to ask (detail: why, in words for the operator)
        Refused,   // the keyring refused (detail: its own words)
        NoAnswer,  // the keyring did not answer in time
        NoLibrary, // what reaches the keyring is not installed (detail: what, and what to install)
    };
    struct Answer {
        Status status = Status::Refused;
        QString password; // read, when Done
        QString detail;
    };

    virtual ~Keyring() = default;
    virtual Answer read(const QString& key) = 0;
    virtual Answer write(const QString& key, const QString& password) = 0;
    virtual Answer remove(const QString& key) = 0;
};

// The key an account's password is kept under: the account and the server, user@host:port/database (every
// server of a list, in order), or user@socket/database. Two servers never share an entry.
QString keyringKey(const ConnectionSettings& settings);

// The keyring's service name: what a keyring manager (Seahorse, the Credential Manager) lists the entries
// under.
inline const QString keyringService = QStringLiteral("fetch-publisher");
