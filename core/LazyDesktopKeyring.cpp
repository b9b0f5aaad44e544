#include "core/LazyDesktopKeyring.h"

#include "core/Texts.h"
#include "platform/Module.h"
#include "platform/Platform.h"

LazyDesktopKeyring::LazyDesktopKeyring(std::chrono::milliseconds patience)
    : patience_(patience)
{}

LazyDesktopKeyring::~LazyDesktopKeyring() = default;

Keyring* LazyDesktopKeyring::keyring()
{
    if (keyring_ || !problem_.isEmpty())
        return keyring_.get();
    const auto entry = platform::moduleEntry<decltype(fetchPublisherDesktopKeyring)>(
        QStringLiteral(FETCH_PUBLISHER_KEYRING_MODULE), "fetchPublisherDesktopKeyring");
    if (!entry.function) {
        problem_ = Texts::moduleUnavailable.arg(entry.file, entry.problem);
        return nullptr;
    }
    entry.function(patience_, &platform::sessionBusClosed, keyring_);
    return keyring_.get();
}

Keyring::Answer LazyDesktopKeyring::read(const QString& key)
{
    if (Keyring* desktop = keyring())
        return desktop->read(key);
    return {Status::NoService, {}, problem_};
}

Keyring::Answer LazyDesktopKeyring::write(const QString& key, const QString& password)
{
    if (Keyring* desktop = keyring())
        return desktop->write(key, password);
    return {Status::NoService, {}, problem_};
}

Keyring::Answer LazyDesktopKeyring::remove(const QString& key)
{
    if (Keyring* desktop = keyring())
        return desktop->remove(key);
    return {Status::NoService, {}, problem_};
}
