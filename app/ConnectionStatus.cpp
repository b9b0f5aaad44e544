/*
 * Relays the store's connection steps to the window's server text.
 */
#include "app/ConnectionStatus.h"

#include "app/WindowView.h"
#include "store/FetchStore.h"

void showConnectionsIn(WindowView& view, FetchStore& store)
{
    view.showServer(store.serverDescription());
    // Both are captured by reference, so they must outlive the callback.
    store.watchConnections([&view, &store](FetchStore::ConnectStep step, const ServerAddress& server) {
        if (step == FetchStore::ConnectStep::Trying)
            view.showConnecting(server.display());
        else
            view.showServer(store.serverDescription());
    });
}
