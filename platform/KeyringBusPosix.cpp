// The keyring's questions on the session bus (Qt D-Bus), apart from the rest of the platform layer so that
// only the keyring's module links Qt D-Bus: the command line and the window's first paint never map it for
// the tool's own sake.

#include "platform/Platform.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QMap>
#include <QTimer>

namespace platform {

namespace {

const QString secretService = QStringLiteral("org.freedesktop.secrets");

// A question to the bus itself, or to a service already running: never one that would start a service.
// Waited for in an event loop of its own with a deadline of its own: a blocking call does not honour its
// timeout once the connection drops under it.
QDBusMessage ask(QDBusConnection& bus, QDBusMessage question, int timeoutMs)
{
    question.setAutoStartService(false);
    const QDBusPendingCall pending = bus.asyncCall(question, timeoutMs);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec();
    if (!watcher.isFinished())
        return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no answer"));
    return watcher.reply();
}

} // namespace

KeyringReach keyringReach(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return KeyringReach::NoSessionBus;
    const QStringList keepers{secretService, QStringLiteral("org.kde.kwalletd5"),
                              QStringLiteral("org.kde.kwalletd")};
    const auto busQuestion = [](const char* method) {
        return QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
    };
    for (const QString& name : keepers) {
        QDBusMessage hasOwner = busQuestion("NameHasOwner");
        hasOwner << name;
        const QDBusMessage reply = ask(bus, hasOwner, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool())
            return KeyringReach::Reachable;
    }
    const QDBusMessage activatable = ask(bus, busQuestion("ListActivatableNames"), timeoutMs);
    const QStringList names = activatable.arguments().value(0).toStringList();
    for (const QString& name : keepers) {
        if (names.contains(name))
            return KeyringReach::Reachable;
    }
    return KeyringReach::NoService;
}

bool keyringEntryLocked(const QString& service, const QString& key, int timeoutMs)
{
    using Attributes = QMap<QString, QString>;
    qDBusRegisterMetaType<Attributes>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // QtKeychain files an entry under these two attributes of its own schema.
    QDBusMessage search = QDBusMessage::createMethodCall(
        secretService, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(
        Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
    const QDBusMessage reply = ask(bus, search, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    return !locked.isEmpty();
}

} // namespace platform
