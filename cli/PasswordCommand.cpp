#include "cli/CommandLine.h"

#include "cli/CliTexts.h"
#include "core/ErrorText.h"
#include "core/Keyring.h"
#include "core/LoginPassword.h"
#include "core/Process.h"
#include "core/SettingsFile.h"
#include "core/Texts.h"
#include "platform/Secret.h"
#include "store/FetchStore.h"

#include <cstdio>

namespace {

// The one password password set tries: the operator's, never one found elsewhere.
class GivenPassword final : public PasswordSource {
public:
    explicit GivenPassword(const QString& password)
        : password_(password)
    {}
    QString password() override { return password_; }
    QString place() const override { return Texts::passwordPlaceGiven; }

private:
    // A reference, not a copy: the string given to the constructor must outlive this object.
    const QString& password_;
};

// Everything on standard input, less one line end: what `printf '%s\n' "$PW" |` gives.
QString readStandardInput()
{
    // Room for any password, so the buffer is never moved (and a copy left behind) while it fills.
    constexpr qsizetype room = 4096;
    QByteArray bytes(room, '\0');
    qsizetype length = 0;
    // fread may give fewer bytes than asked for, as a pipe often does, so reading goes on until it
    // gives none or the room is full.
    while (length < room) {
        const std::size_t count =
            std::fread(bytes.data() + length, 1, static_cast<std::size_t>(room - length), stdin);
        if (count == 0)
            break;
        length += static_cast<qsizetype>(count);
    }
    // The newline goes first, then a carriage return before it: the 4 bytes "pw\r\n" shrink to 3,
    // then to 2. Of two newlines at the end, only one is removed.
    if (length > 0 && bytes[length - 1] == '\n')
        --length;
    if (length > 0 && bytes[length - 1] == '\r')
        --length;
    // Decoding makes a second copy, so the raw bytes can be wiped at once; wiping the returned
    // string is left to the caller.
    QString password = QString::fromUtf8(bytes.constData(), length);
    secret::wipe(bytes);
    return password;
}

int forget(const QString& account, Keyring& keyring, const Output& output)
{
    const Keyring::Answer answer = keyring.remove(account);
    switch (answer.status) {
    case Keyring::Status::Done:
        output.line(Texts::passwordForgotten.arg(account));
        return output.finish(ExitCode::done, Output::Written::Report);
    // No password under this account is a success too: what was asked for already holds.
    case Keyring::Status::Absent:
        output.line(Texts::passwordNotKept.arg(account));
        return output.finish(ExitCode::done, Output::Written::Report);
    default:
        output.error(Texts::passwordNotForgotten.arg(account, describe(answer)));
        return output.finish(ExitCode::failed, Output::Written::Report);
    }
}

} // namespace

int runPassword(const Invocation& invocation, FetchStore& store, const SettingsFile::Loaded& loaded,
                Keyring& keyring, const Output& output)
{
    const QString account = keyringKey(loaded.settings);
    if (invocation.passwordAction == QLatin1String("forget"))
        return forget(account, keyring, output);

    QString password;
    if (invocation.passwordFromStdin) {
        password = readStandardInput();
    } else if (process::canAskPassword()) {
        std::optional<QString> typed = process::readPasswordWithoutEcho(Texts::passwordPrompt.arg(account));
        if (!typed) {
            output.error(usageErrorText(Texts::passwordNotGiven.arg(account), invocation.command));
            return ExitCode::badUsage;
        }
        password = std::move(*typed);
    } else {
        output.error(usageErrorText(Texts::passwordNeedsTerminal, invocation.command));
        return ExitCode::badUsage;
    }
    if (password.isEmpty()) {
        output.error(usageErrorText(Texts::passwordEmpty, invocation.command));
        return ExitCode::badUsage;
    }

    // The server first: a password it refuses is never stored.
    GivenPassword given(password);
    store.takePasswordsFrom(given);
    try {
        store.connect();
    } catch (const std::exception& error) {
        secret::wipe(password);
        output.error(
            withHint(Texts::passwordLoginFailed.arg(store.serverDescription(), describe(error)),
                     hintFor(error, store.lastServer().display(), store.database(), store.passwordPlace())));
        return output.finish(ExitCode::failed, Output::Written::Report);
    }
    const Keyring::Answer answer = keyring.write(account, password);
    secret::wipe(password);
    if (answer.status != Keyring::Status::Done) {
        output.error(Texts::passwordNotStored.arg(account, describe(answer)));
        return output.finish(ExitCode::failed, Output::Written::Report);
    }
    output.line(Texts::passwordStored.arg(account));
    return output.finish(ExitCode::done, Output::Written::Report);
}
