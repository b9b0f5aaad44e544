#include "cli/ConnectionNotices.h"

#include "cli/CommandLine.h"
#include "core/ServerStatus.h"
#include "core/Texts.h"
#include "platform/Secret.h"

#include <condition_variable>
#include <mutex>

ConnectionNotices::ConnectionNotices(const Output& output, const FetchStore& store,
                                     std::chrono::milliseconds patience)
    : output_(output)
    , store_(store)
    , patience_(patience)
{}

ConnectionNotices::~ConnectionNotices() = default;

void ConnectionNotices::write(const QString& line) const
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), output_.err);
    std::fflush(output_.err);
}

void ConnectionNotices::operator()(FetchStore::ConnectStep step, const ServerAddress& server)
{
    // Replacing the watchdog stops the one before and waits for it, so its line is never written late.
    watchdog_ = {};
    if (step == FetchStore::ConnectStep::Trying) {
        const QString line = Texts::connectingTo.arg(server.display());
        // The main thread is inside the connection meanwhile and writes nothing.
        watchdog_ = std::jthread([this, line](const std::stop_token& stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            // The predicate is always false, so only the end of patience_ or a stop request ends
            // the wait. Nothing else signals wake, so it and the mutex can be local.
            wake.wait_for(lock, stop, patience_, [] { return false; });
            if (!stop.stop_requested())
                write(line);
        });
    } else if (step == FetchStore::ConnectStep::Opened) {
        const QString description = store_.serverDescription();
        // Connecting again to a server with the same description does not repeat the line.
        if (description != named_)
            output_.error(Texts::statusServer.arg(description));
        named_ = description;
    }
}

void ConnectionNotices::lockWait(bool waiting, const LockWait& wait, const ConnectionSettings& settings,
                                 std::optional<QString> password)
{
    // Replacing the watchdog stops the one before and waits for it: its line is never written late.
    lockWatchdog_ = {};
    if (!waiting) {
        if (password)
            secret::wipe(*password);
        return;
    }
    const QString server = store_.serverDescription();
    // The main thread waits inside the statement meanwhile and writes nothing.
    lockWatchdog_ =
        std::jthread([this, wait, settings, password, server](const std::stop_token& stop) mutable {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait_for(lock, stop, patience_, [] { return false; });
            if (stop.stop_requested()) {
                if (password)
                    secret::wipe(*password);
                return;
            }
            const QString notice = lockWaitNotice(wait, settings, std::move(password), server);
            if (!stop.stop_requested())
                write(notice);
        });
}
