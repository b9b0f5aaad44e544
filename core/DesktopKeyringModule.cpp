// The keyring module: DesktopKeyring and the QtKeychain it links, loaded by LazyDesktopKeyring.

#include "core/DesktopKeyring.h"
#include "core/LazyDesktopKeyring.h"

void fetchPublisherDesktopKeyring(std::chrono::milliseconds patience, bool (*sessionBusClosed)(),
                                  std::unique_ptr<Keyring>& made)
{
    made = std::make_unique<DesktopKeyring>(patience, sessionBusClosed);
}
