#pragma once

#include "core/Keyring.h"
#include "core/SettingsFile.h"
#include "store/PasswordSource.h"

#include <QString>

#include <optional>

class Messenger;

// Where the password of a login came from; check names it, never the value.
struct PasswordOrigin {
    enum class Place {
        None,
        Variable,   // FETCH_PUBLISHER_PASSWORD
        File,       // the file --config or FETCH_PUBLISHER_CONFIG names, or the user's own
        Keyring,    // the desktop's keyring
        SystemFile, // the system-wide file
        Asked,      // typed when asked
    };
    Place place = Place::None;
    SettingsFile::Origin setting; // Variable, File, SystemFile: the variable, or the file and line
};

// How a front end asks the operator for the password: on the command line the terminal, without echo; in
// the window a dialog, which may also offer to keep it in the keyring.
class PasswordPrompt {
public:
    enum class Reason {
        Missing,        // found nowhere
        KeyringRefused, // the server refused the keyring's password: the answer may replace it there
        AnswerRefused,  // the server refused the password typed before
    };
    struct Answer {
        QString password;
        bool keep = false; // store it in the keyring once a server has taken it
    };

    virtual ~PasswordPrompt() = default;
    // Whether the operator can be asked at all (a pipeline's standard input cannot).
    virtual bool canAsk() const = 0;
    // account: user@server/database. Nothing when the operator gives none.
    virtual std::optional<Answer> ask(const QString& account, Reason reason) = 0;
};

// The password of each login, looked for where the operator may have put it, the most personal place
// first: FETCH_PUBLISHER_PASSWORD; password in the named or the user's file; the keyring; password in the
// system file (so a password kept in the keyring wins over the shipped one); and last asked. A keyring that
// cannot be read is said once, with what to do, and the next place is tried. Nothing is kept between logins
// except a typed password the operator asked to keep, until a server has taken it and it is in the keyring.
class LoginPassword final : public PasswordSource {
public:
    LoginPassword(const SettingsFile::Loaded& loaded, Keyring& keyring, PasswordPrompt& prompt,
                  Messenger& notices);
    ~LoginPassword() override;
    LoginPassword(const LoginPassword&) = delete;
    LoginPassword& operator=(const LoginPassword&) = delete;

    // Looks for the first login's password before anything else happens, without asking; it is then kept
    // for that login. False when there is none and the operator cannot be asked: a pipeline's run ends then
    // (Texts::passwordNowhere), before anything is sent.
    bool prepare();

    QString password() override;
    void accepted() override;
    bool refused() override;
    QString place() const override;

    // Where the last password handed out came from.
    const PasswordOrigin& origin() const { return origin_; }
    // The account and server the password is for, as the keyring files it.
    const QString& account() const { return account_; }

private:
    std::optional<QString> withoutAsking(PasswordOrigin& origin);
    // settingFollows: the system file gives a password, the next place looked at.
    std::optional<QString> fromKeyring(bool settingFollows);

    const SettingsFile::Loaded& loaded_;
    Keyring& keyring_;
    PasswordPrompt& prompt_;
    Messenger& notices_;
    QString account_;
    PasswordOrigin origin_;
    // The next login's password, already found (prepare) or typed after a refusal.
    std::optional<QString> next_;
    PasswordOrigin nextOrigin_;
    QString toKeep_; // typed, to go into the keyring once a server takes it
    bool keyringProblemSaid_ = false;
};

// Why the keyring could not be used, with what to do, for the operator.
QString describe(const Keyring::Answer& answer);
// Where a password came from, as check names it: the file and line, the variable, "el llavero (key)",
// "escrita al pedirla", or "ninguna". account: the keyring's key.
QString describe(const PasswordOrigin& origin, const QString& account);
