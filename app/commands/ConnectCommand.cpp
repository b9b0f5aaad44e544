#include "app/BusyCursor.h"
#include "app/WindowTexts.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/Publisher.h"

#include <utility>

Commands::Commands(Publisher& publisher, Messenger& messenger, Confirmation& confirmation,
                   FileChooser& fileChooser, DownloadSettings download)
    : publisher_(publisher)
    , messenger_(messenger)
    , confirmation_(confirmation)
    , fileChooser_(fileChooser)
    , download_(std::move(download))
{}

void Commands::connectDatabase(WindowView& view)
{
    runGuarded(messenger_, Texts::connectFailed, publisher_, [&] {
        {
            const BusyCursor busy;
            publisher_.connectAndSettle();
        }
        view.showServer(publisher_.serverDescription());
        messenger_.show(Texts::connected);
    });
}
