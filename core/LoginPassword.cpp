#include "core/LoginPassword.h"

#include "core/Logging.h"
#include "core/Messenger.h"
#include "core/Texts.h"
#include "platform/Secret.h"
#include "store/Error.h"

QString describe(const Keyring::Answer& answer)
{
    using Status = Keyring::Status;
    switch (answer.status) {
    case Status::Locked:
        return Texts::keyringLocked;
    case Status::NoService:
        return Texts::keyringMissing.arg(answer.detail);
    case Status::NoAnswer:
    case Status::NoLibrary:
        return answer.detail;
    case Status::Done:
    case Status::Absent:
    case Status::Refused:
        break;
    }
    return Texts::keyringRefused.arg(answer.detail);
}

namespace {

// For the diagnostics: what the keyring answered, never what it holds.
const char* statusWords(Keyring::Status status)
{
    using Status = Keyring::Status;
    switch (status) {
    case Status::Done:
        return "done";
    case Status::Absent:
        return "no entry";
    case Status::Locked:
        return "locked";
    case Status::NoService:
        return "no keyring";
    case Status::Refused:
        return "refused";
    case Status::NoAnswer:
        return "no answer";
    case Status::NoLibrary:
        break;
    }
    return "no library";
}

} // namespace

QString describe(const PasswordOrigin& origin, const QString& account)
{
    using Place = PasswordOrigin::Place;
    switch (origin.place) {
    case Place::Variable:
        return Texts::settingsVariable.arg(origin.setting.variable);
    case Place::File:
    case Place::SystemFile:
        return Texts::settingsFileLine.arg(origin.setting.file, QString::number(origin.setting.line));
    case Place::Keyring:
        return Texts::checkPasswordFromKeyring.arg(account);
    case Place::Asked:
        return Texts::checkPasswordAsked;
    case Place::None:
        break;
    }
    return Texts::checkPasswordNone;
}

LoginPassword::LoginPassword(const SettingsFile::Loaded& loaded, Keyring& keyring, PasswordPrompt& prompt,
                             Messenger& notices)
    : loaded_(loaded)
    , keyring_(keyring)
    , prompt_(prompt)
    , notices_(notices)
    , account_(keyringKey(loaded.settings))
{}

LoginPassword::~LoginPassword()
{
    if (next_)
        secret::wipe(*next_);
    secret::wipe(toKeep_);
}

std::optional<QString> LoginPassword::fromKeyring(bool settingFollows)
{
    Keyring::Answer answer = keyring_.read(account_);
    qCDebug(coreLog).noquote() << "the keyring, asked for" << account_ << "answers"
                               << statusWords(answer.status) << answer.detail;
    if (answer.status == Keyring::Status::Done)
        return std::move(answer.password);
    // A session without any keyring (no bus, no Secret Service) is not worth a word when a setting gives the
    // password next; a keyring that is there and fails is.
    const bool noKeyringAtAll = answer.status == Keyring::Status::NoService;
    if (answer.status != Keyring::Status::Absent && !(noKeyringAtAll && settingFollows) &&
        !keyringProblemSaid_) {
        keyringProblemSaid_ = true;
        notices_.show(Texts::keyringSkipped.arg(account_, describe(answer)));
    }
    return std::nullopt;
}

std::optional<QString> LoginPassword::withoutAsking(PasswordOrigin& origin)
{
    using Place = PasswordOrigin::Place;
    const QString& filed = loaded_.settings.password;
    const SettingsFile::Origin where = loaded_.origins.value(QStringLiteral("password"));
    if (!filed.isEmpty() && !where.variable.isEmpty()) {
        origin = {Place::Variable, where};
        return filed;
    }
    if (!filed.isEmpty() && !where.file.isEmpty() && where.file != loaded_.systemFile) {
        origin = {Place::File, where};
        return filed;
    }
    if (std::optional<QString> kept = fromKeyring(!filed.isEmpty())) {
        origin = {Place::Keyring, {}};
        return kept;
    }
    if (!filed.isEmpty()) {
        origin = {Place::SystemFile, where};
        return filed;
    }
    origin = {};
    return std::nullopt;
}

// True means that password has somewhere to turn, be it a stored password or a prompt. It shows no
// prompt itself, and what it finds is kept so the lookup is not repeated.
bool LoginPassword::prepare()
{
    PasswordOrigin origin;
    if (std::optional<QString> found = withoutAsking(origin)) {
        next_ = std::move(found);
        nextOrigin_ = origin;
        return true;
    }
    return prompt_.canAsk();
}

QString LoginPassword::password()
{
    if (next_) { // toKeep_ stays: it may be this very password, typed after a refusal
        QString password = std::move(*next_);
        next_.reset();
        origin_ = nextOrigin_;
        qCDebug(coreLog).noquote() << "the password for" << account_ << "comes from"
                                   << describe(origin_, account_);
        return password;
    }
    secret::wipe(toKeep_);
    if (std::optional<QString> found = withoutAsking(origin_)) {
        qCDebug(coreLog).noquote() << "the password for" << account_ << "comes from"
                                   << describe(origin_, account_);
        return std::move(*found);
    }
    if (!prompt_.canAsk())
        throw Error(Texts::passwordNowhere.arg(account_));
    std::optional<PasswordPrompt::Answer> typed = prompt_.ask(account_, PasswordPrompt::Reason::Missing);
    if (!typed)
        throw Error(Texts::passwordNotGiven.arg(account_));
    origin_ = {PasswordOrigin::Place::Asked, {}};
    qCDebug(coreLog).noquote() << "the password for" << account_ << "comes from"
                               << describe(origin_, account_)
                               << (typed->keep ? "(to be kept in the keyring)" : "");
    if (typed->keep)
        toKeep_ = typed->password;
    return std::move(typed->password);
}

void LoginPassword::accepted()
{
    if (toKeep_.isEmpty())
        return;
    const Keyring::Answer answer = keyring_.write(account_, toKeep_);
    secret::wipe(toKeep_);
    qCDebug(coreLog).noquote() << "the keyring, given the password for" << account_ << "to keep, answers"
                               << statusWords(answer.status) << answer.detail;
    if (answer.status != Keyring::Status::Done)
        notices_.show(Texts::keyringNotSaved.arg(account_, describe(answer)));
}

QString LoginPassword::place() const
{
    using Place = PasswordOrigin::Place;
    switch (origin_.place) {
    case Place::Variable:
        return Texts::passwordPlaceVariable.arg(origin_.setting.variable);
    case Place::File:
    case Place::SystemFile:
        return Texts::passwordPlaceFile.arg(origin_.setting.file, QString::number(origin_.setting.line));
    case Place::Keyring:
        return Texts::passwordPlaceKeyring.arg(account_);
    case Place::Asked:
        return Texts::passwordPlaceAsked;
    case Place::None:
        break;
    }
    return {};
}

bool LoginPassword::refused()
{
    secret::wipe(toKeep_);
    using Place = PasswordOrigin::Place;
    using Reason = PasswordPrompt::Reason;
    // Only a password from the keyring or the prompt can be replaced by typing; one set in a
    // variable or a file ends the attempt.
    if (origin_.place != Place::Keyring && origin_.place != Place::Asked)
        return false;
    if (!prompt_.canAsk()) {
        if (origin_.place == Place::Keyring)
            notices_.show(Texts::keyringKeyRefused.arg(account_));
        return false;
    }
    std::optional<PasswordPrompt::Answer> typed = prompt_.ask(
        account_, origin_.place == Place::Keyring ? Reason::KeyringRefused : Reason::AnswerRefused);
    if (!typed)
        return false;
    if (typed->keep)
        toKeep_ = typed->password;
    // Waits for the next call of password, which leaves toKeep_ alone so that accepted can still
    // save it.
    next_ = std::move(typed->password);
    nextOrigin_ = {Place::Asked, {}};
    return true;
}
