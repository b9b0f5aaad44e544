#include "core/ServerStatus.h"

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "platform/Secret.h"
#include "store/FetchStore.h"

#include <algorithm>

void showConnectionsIn(ServerStatus& status, FetchStore& store)
{
    status.showServer(store.serverDescription());
    // The callback holds both arguments by reference, so they must outlive its use.
    store.watchConnections([&status, &store](FetchStore::ConnectStep step, const ServerAddress& server) {
        if (step == FetchStore::ConnectStep::Trying)
            status.showConnecting(server.display());
        else
            status.showServer(store.serverDescription());
    });
}

QString lockWaitNotice(const LockWait& wait, const ConnectionSettings& settings,
                       std::optional<QString> password, const QString& server)
{
    const QString most = QString::number(std::max(1, settings.readTimeoutSeconds / 2));
    std::optional<LockHolder> holder;
    if (password) {
        holder = lockHolder(settings, *password, wait);
        secret::wipe(*password);
    }
    const bool changeLock = !wait.changeLock.isEmpty();
    if (!holder)
        return changeLock ? Texts::changeLockWaiting.arg(server, visible(wait.changeLock), most)
                          : Texts::lockWaiting.arg(server, most);
    const QString who =
        holder->user.isEmpty()
            ? Texts::lockHolderSession.arg(holder->sessionId)
            : Texts::lockHolderAccount.arg(QString::number(holder->sessionId), visible(holder->user),
                                           visible(holder->host),
                                           QString::number(std::max<qint64>(holder->seconds, 0)));
    return changeLock ? Texts::changeLockWaitingFor.arg(who, visible(wait.changeLock), server, most)
                      : Texts::lockWaitingFor.arg(who, server, most);
}
