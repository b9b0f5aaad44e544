#pragma once

#include "core/Journal.h"
#include "core/LazyDesktopKeyring.h"
#include "core/LoginPassword.h"
#include "core/Publisher.h"
#include "core/SettingsFile.h"
#include "core/change/PendingChange.h"
#include "store/FetchStore.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

class Messenger;

// What both front ends are made of, made here once and in this order, each step when the front end
// reaches it: the state folder with the journal; the settings; the desktop's keyring, the password's
// sources and the store; the store's logins with that password and the record of a publish in flight; the
// publisher. A command stops at the step it needs. Whatever a step is given (the prompt, the notices)
// must outlive this.
class StartUp {
public:
    StartUp();

    const QProcessEnvironment& environment() const { return environment_; }
    const QString& stateFolder() const { return state_; }
    const Journal& journal() const { return journal_; }

    // Reads the settings, from configFile when one is named. Throws Error when they cannot be read.
    const SettingsFile::Loaded& loadSettings(const QString& configFile);
    const SettingsFile::Loaded& settings() const { return loaded_; }

    // The keyring, the password (asked through prompt, its notices told through notices) and the store,
    // which does not connect yet.
    FetchStore& makeStore(PasswordPrompt& prompt, Messenger& notices);
    LazyDesktopKeyring& keyring() { return *keyring_; }
    LoginPassword& password() { return *password_; }
    FetchStore& store() { return *store_; }

    // From here on the store logs in with the password; the record of a publish in flight is at hand.
    const PendingChanges& logInWithPassword();

    // The publisher, whose journal names frontEnd ("window", "command line") and which tells through notices.
    Publisher& makePublisher(Messenger& notices, const QString& frontEnd);

private:
    QProcessEnvironment environment_;
    QString state_;
    Journal journal_;
    SettingsFile::Loaded loaded_;
    std::optional<LazyDesktopKeyring> keyring_;
    std::optional<LoginPassword> password_;
    std::optional<FetchStore> store_;
    std::optional<PendingChanges> pending_;
    std::optional<Publisher> publisher_;
};
