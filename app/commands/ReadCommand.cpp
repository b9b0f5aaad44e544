/*
 * Reads the version limit and the fetch list and shows them with the server and the newest change.
 * The reload after a publish or an undo takes the same path without the session check.
 */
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
    readAndShow(view, true);
}

void Commands::readAndShow(WindowView& view, bool checkSession)
{
    runGuarded(messenger_, Texts::readFailed, publisher_, [&] {
        // Empty means no limit was found: that is told to the operator, and the list is still
        // read.
        std::optional<std::int32_t> limit;
        {
            const BusyCursor busy;
            if (checkSession)
                publisher_.connect();
            limit = publisher_.readVersionLimit();
        }
        view.showServer(publisher_.serverDescription());
        if (limit)
            view.showVersionLimit(QString::number(*limit));
        else
            messenger_.show(Texts::noVersionLimit);
        {
            // A second wait cursor, so that none covers the message above.
            const BusyCursor busy;
            publisher_.readFetchList();
        }
        view.showFetchList(publisher_.fetchList());
        // Who changed the list last, where the team's change log says.
        const std::optional<JournalRecord> newest = publisher_.newestChange();
        view.showNewestChange(newest ? newestChangeText(*newest) : QString());
    });
}
