#include "app/BusyCursor.h"
#include "app/Confirmation.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/DownloadCheck.h"
#include "core/Publisher.h"
#include "core/Texts.h"

void Commands::publish(WindowView& view)
{
    std::optional<Publication> publication;
    runGuarded(messenger_, Texts::publishFailed, publisher_,
               [&] { publication = toPublication(view.publicationText()); });
    if (!publication)
        return;
    Change change = Change::of(*publication);
    if (!askDownloadServer(change))
        return;

    PublishResult result;
    Hazards allowed;
    for (;;) {
        {
            const BusyCursor busy;
            result = publisher_.apply(change, allowed);
        }
        // A hazard is asked about; anything new found on the next try is asked about too.
        if (!result.refusedHazards.any())
            break;
        if (!confirmation_.confirm(Texts::hazardsQuestion.arg(result.message)))
            return;
        allowed.duplicateEntry = allowed.duplicateEntry || result.refusedHazards.duplicateEntry;
        allowed.lowerLimit = allowed.lowerLimit || result.refusedHazards.lowerLimit;
    }
    for (const QString& problem : std::as_const(result.problems))
        view.showWarning(problem);
    // An earlier publish was settled first and the operator told: pressing again is their decision.
    if (!result.outcome)
        return;
    if (*result.outcome != Outcome::Published) {
        messenger_.show(withHint(Texts::publishFailed + result.message, result.hint));
        return;
    }
    messenger_.show(Texts::inserted);
    messenger_.show(Texts::limitUpdated);
    readAndShow(view, false);
    view.showNewestEntry();
    view.showWarning(Texts::undoHint);
}

bool Commands::askDownloadServer(Change& change)
{
    if (!download_.enabled())
        return true;
    std::optional<DownloadVerdict> verdict;
    runGuarded(messenger_, Texts::publishFailed, publisher_, [&] {
        const BusyCursor busy;
        verdict = ::askDownloadServer(change.entries, download_);
    });
    if (!verdict)
        return false;
    if (verdict->refused.isEmpty()) {
        change.downloadCheck = DownloadCheckState::Passed;
        return true;
    }
    if (!confirmation_.confirm(Texts::downloadQuestion.arg(verdict->refused.join(u'\n'))))
        return false;
    change.downloadCheck = DownloadCheckState::Skipped; // published although the check said no
    return true;
}
