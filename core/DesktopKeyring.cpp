#include "core/DesktopKeyring.h"

#include "core/Texts.h"
#include "platform/Platform.h"
#include "platform/Secret.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

using Job = QKeychain::Job;

// Starts the job and waits for it at most patience; false when it did not finish meanwhile.
bool finish(Job& job, std::chrono::milliseconds patience)
{
    QEventLoop loop;
    bool finished = false;
    // The loop is the receiver of both connections, so they end with it: a job that finishes after
    // the wait ran out does not touch these locals any more.
    QObject::connect(&job, &Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(patience, &loop, &QEventLoop::quit);
    job.start();
    // Quitting a loop that is not running yet has no effect; without the flag, a job finished
    // inside start() would be waited for until the timer fires.
    if (!finished) // a job that cannot start finishes at once
        loop.exec();
    return finished;
}

template <typename JobType> std::unique_ptr<JobType> jobFor(const QString& key)
{
    auto job = std::make_unique<JobType>(keyringService);
    // The unique_ptr owns the job; deleting itself as well would free it twice. giveUp turns this
    // round when it lets go of the job.
    job->setAutoDelete(false);
    job->setKey(key);
    return job;
}

} // namespace

DesktopKeyring::DesktopKeyring(std::chrono::milliseconds patience, SessionBusClosed sessionBusClosed)
    : patience_(patience)
    , sessionBusClosed_(sessionBusClosed)
{}

namespace {

QString seconds(std::chrono::milliseconds patience)
{
    // Rounded up, so a short wait is not shown as 0: 1 ms gives "1", 1500 ms "2" and 2000 ms "2".
    return QString::number((patience.count() + 999) / 1000);
}

// What went wrong, in the operator's words where QtKeychain has only the library's.
Keyring::Answer failure(const Job& job, std::chrono::milliseconds patience,
                        DesktopKeyring::SessionBusClosed sessionBusClosed)
{
    using Status = Keyring::Status;
    const int waitMs = static_cast<int>(patience.count());
    switch (job.error()) {
    case QKeychain::EntryNotFound:
        return {Status::Absent, {}, {}};
    case QKeychain::AccessDenied: // the Secret Service's "is locked"
        return {Status::Locked, {}, job.errorString()};
    default:
        break;
    }
    const platform::KeyringReach reach = platform::keyringReach(waitMs);
    // The session bus closed under the question (its daemon ended).
    if (sessionBusClosed())
        return {Status::NoService, {}, Texts::keyringBusClosed};
    if (reach == platform::KeyringReach::NoSessionBus)
        return {Status::NoService, {}, Texts::keyringNoSessionBus};
    // Without it QtKeychain has only "Unknown error", or no backend at all, to say.
    if (platform::keyringLibraryMissing())
        return {Status::NoLibrary, {}, Texts::keyringNoLibsecret};
    if (job.error() == QKeychain::NoBackendAvailable || reach == platform::KeyringReach::NoService)
        return {Status::NoService, {}, Texts::keyringNoService};
    return {Status::Refused, {}, job.errorString()};
}

} // namespace

Keyring::Answer DesktopKeyring::unanswered() const
{
    return {Status::NoAnswer, {}, Texts::keyringNoAnswer.arg(seconds(patience_))};
}

Keyring::Answer DesktopKeyring::giveUp(std::unique_ptr<QKeychain::Job> job)
{
    // Deleting the job now would leave the keyring's late answer a dangling target: it deletes itself if
    // that answer ever comes.
    silent_ = true;
    job->setAutoDelete(true);
    (void)job.release();
    return unanswered();
}

Keyring::Answer DesktopKeyring::read(const QString& key)
{
    if (silent_)
        return unanswered();
    auto job = jobFor<QKeychain::ReadPasswordJob>(key);
    if (!finish(*job, patience_))
        return giveUp(std::move(job));
    if (job->error() == QKeychain::NoError)
        return {Status::Done, job->textData(), {}};
    Answer answer = failure(*job, patience_, sessionBusClosed_);
    if (answer.status == Status::Absent &&
        platform::keyringEntryLocked(keyringService, key, static_cast<int>(patience_.count())))
        answer.status = Status::Locked;
    return answer;
}

Keyring::Answer DesktopKeyring::write(const QString& key, const QString& password)
{
    if (silent_)
        return unanswered();
    auto job = jobFor<QKeychain::WritePasswordJob>(key);
    job->setTextData(password);
    if (!finish(*job, patience_))
        return giveUp(std::move(job));
    if (job->error() == QKeychain::NoError)
        return {Status::Done, {}, {}};
    Answer answer = failure(*job, patience_, sessionBusClosed_);
    if (answer.status == Status::Absent) // no collection to write to
        answer.status = Status::Refused;
    return answer;
}

Keyring::Answer DesktopKeyring::remove(const QString& key)
{
    // A locked keyring answers a removal as done and keeps the entry: only reading tells.
    Answer before = read(key);
    secret::wipe(before.password);
    if (before.status != Status::Done)
        return before;
    {
        auto job = jobFor<QKeychain::DeletePasswordJob>(key);
        if (!finish(*job, patience_))
            return giveUp(std::move(job));
        if (job->error() != QKeychain::NoError)
            return failure(*job, patience_, sessionBusClosed_);
    }
    Answer after = read(key);
    secret::wipe(after.password);
    if (after.status == Status::Absent)
        return {Status::Done, {}, {}};
    if (after.status == Status::Done)
        return {Status::Refused, {}, Texts::keyringKeptEntry};
    return after;
}
