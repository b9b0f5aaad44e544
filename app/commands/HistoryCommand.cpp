#include "app/BusyCursor.h"
#include "app/WindowTexts.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/Publisher.h"

void Commands::history(WindowView& view)
{
    runGuarded(messenger_, Texts::historyFailed, publisher_, [&] {
        Publisher::RecentHistory recent;
        {
            const BusyCursor busy;
            recent = publisher_.recentHistory(recentChangesShown);
        }
        view.showHistory((recent.team ? Texts::historyTeamTitle : Texts::historyLocalTitle)
                             .arg(recent.source, Texts::countOfLastChanges.of(recent.records.size())),
                         recent.records);
    });
}
