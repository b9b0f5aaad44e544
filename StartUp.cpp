#include "StartUp.h"

#include "core/StateFolder.h"

#include <QCoreApplication>

#include <chrono>

StartUp::StartUp()
    : environment_(QProcessEnvironment::systemEnvironment())
    , state_(::stateFolder(environment_))
    , journal_(Journal::inStateFolder(state_))
{}

const SettingsFile::Loaded& StartUp::loadSettings(const QString& configFile)
{
    loaded_ = SettingsFile::load(
        SettingsFile::sourcesFor(QCoreApplication::applicationDirPath(), configFile, environment_));
    return loaded_;
}

FetchStore& StartUp::makeStore(PasswordPrompt& prompt, Messenger& notices)
{
    // The keyring waits as long as a server may take to accept a connection.
    keyring_.emplace(std::chrono::seconds(loaded_.settings.connectTimeoutSeconds));
    password_.emplace(loaded_, *keyring_, prompt, notices);
    return store_.emplace(loaded_.settings);
}

const PendingChanges& StartUp::logInWithPassword()
{
    store_->takePasswordsFrom(*password_);
    return pending_.emplace(state_);
}

Publisher& StartUp::makePublisher(Messenger& notices, const QString& frontEnd)
{
    return publisher_.emplace(*store_, journal_, *pending_, notices, frontEnd);
}
