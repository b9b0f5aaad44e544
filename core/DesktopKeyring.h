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
    // Whether the session bus closed under a question, as the process's signal handler saw it. The keyring
    // module carries its own copy of the platform layer, whose flag no handler sets: the executable's is
    // asked through this.
    using SessionBusClosed = bool (*)();
    DesktopKeyring(std::chrono::milliseconds patience, SessionBusClosed sessionBusClosed);

    Answer read(const QString& key) override;
    Answer write(const QString& key, const QString& password) override;
    Answer remove(const QString& key) override;

private:
    Answer unanswered() const;
    Answer giveUp(std::unique_ptr<QKeychain::Job> job);

    std::chrono::milliseconds patience_;
    SessionBusClosed sessionBusClosed_;
    bool silent_ = false; // a question has gone unanswered
};
