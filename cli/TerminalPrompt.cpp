#include "cli/TerminalPrompt.h"

#include "cli/CliTexts.h"
#include "core/Process.h"
#include "core/Texts.h"

bool TerminalPrompt::canAsk() const
{
    return process::canAskPassword();
}

std::optional<PasswordPrompt::Answer> TerminalPrompt::ask(const QString& account, Reason reason)
{
    QString prompt = Texts::passwordPrompt.arg(account);
    switch (reason) {
    case Reason::Missing:
        break;
    case Reason::KeyringRefused:
        // The reason gets its own line above the usual prompt.
        prompt.prepend(Texts::keyringKeyRefused.arg(account) + u'\n');
        break;
    case Reason::AnswerRefused:
        return std::nullopt;
    }
    std::optional<QString> typed = process::readPasswordWithoutEcho(prompt);
    if (!typed)
        return std::nullopt;
    return Answer{std::move(*typed), false};
}
