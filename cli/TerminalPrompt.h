#pragma once

#include "core/LoginPassword.h"

// Asks on the terminal, without echo, as `mysql -p` does; only when standard input is one. A password the
// server refused is asked again only when it came from the keyring; the command line never keeps one
// there (fetch-publisher password set does).
class TerminalPrompt final : public PasswordPrompt {
public:
    bool canAsk() const override;
    std::optional<Answer> ask(const QString& account, Reason reason) override;
};
