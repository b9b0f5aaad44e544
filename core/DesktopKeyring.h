#pragma once

#include "core/Keyring.h"

#include <chrono>
#include <memory>

namespace QKeychain {
class Job;
}

// The desktop's keyring through QtKeychain. Each question waits at most the given time (the connect
// timeout) inside a local event loop: a keyring that does not answer, or an unlock prompt nobody answers,
// never holds the tool. QtKeychain runs its jobs one after another, so once one has not answered, none
// after it is sent.
class DesktopKeyring final : public Keyring {
public:
    explicit DesktopKeyring(std::chrono::milliseconds patience);

    Answer read(const QString& key) override;
    Answer write(const QString& key, const QString& password) override;
    Answer remove(const QString& key) override;

private:
    Answer unanswered() const;
    Answer giveUp(std::unique_ptr<QKeychain::Job> job);

    std::chrono::milliseconds patience_;
    bool silent_ = false; // a question has gone unanswered
};
