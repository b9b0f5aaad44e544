/*
 * Connects a store's connection steps to a status display.
 */
#include "core/ServerStatus.h"

#include "store/FetchStore.h"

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
