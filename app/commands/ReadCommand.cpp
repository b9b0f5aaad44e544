#include "app/BusyCursor.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/ChangeLog.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/FetchList.h"

#include <optional>

void Commands::read(WindowView& view)
{
    // Pressed again while the list is still coming in: it starts over. What is left of the rows on their way
    // is read and thrown away first, while the window goes on; a third press only waits with the second.
    if (publisher_.listBusy()) {
        publisher_.dropFetchList([this, &view] { readAndShow(view, true); });
        return;
    }
    readAndShow(view, true);
}

void Commands::readAndShow(WindowView& view, bool checkSession)
{
    runGuarded(messenger_, Texts::readFailed, publisher_, [&] {
        std::optional<std::int32_t> limit;
        {
            const BusyCursor busy;
            if (checkSession)
                publisher_.connectAndSettle();
            limit = publisher_.readVersionLimit();
        }
        view.showServer(publisher_.serverDescription());
        if (limit)
            view.showVersionLimit(QString::number(*limit));
        else
            messenger_.show(Texts::noVersionLimit);
        {
            // The first rows are shown at once; a long list's others come in while the window goes on.
            const BusyCursor busy;
            publisher_.readFetchList([this, &view](std::exception_ptr failure) { listRead(view, failure); });
        }
        view.showFetchList(publisher_.fetchList());
    });
}

void Commands::listRead(WindowView& view, std::exception_ptr failure)
{
    runGuarded(messenger_, Texts::readFailed, publisher_, [&] {
        if (failure)
            std::rethrow_exception(failure);
        // Who changed the list last, where the team's change log says.
        const std::optional<JournalRecord> newest = publisher_.newestChange();
        view.showNewestChange(newest ? newestChangeText(*newest) : QString());
    });
}
