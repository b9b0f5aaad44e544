#include "app/BusyCursor.h"
#include "app/Confirmation.h"
#include "app/WindowTexts.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/ChangeFlow.h"
#include "core/ChangeLog.h"
#include "core/Publisher.h"
#include "core/Texts.h"

#include <QScopeGuard>

namespace {

// The window asks in a Sí/No box, with the wait cursor only while the servers are asked.
class WindowQuestions final : public ChangeQuestions {
public:
    explicit WindowQuestions(Confirmation& confirmation)
        : confirmation_(confirmation)
    {}
    bool sendDespiteDownloads(const QStringList& refused) override
    {
        return confirmation_.confirm(Texts::downloadQuestion.arg(refused.join(u'\n')));
    }
    bool allowHazards(const Hazards&, const QString& named) override
    {
        return confirmation_.confirm(Texts::hazardsQuestion.arg(named));
    }
    void waiting(bool on) override
    {
        if (on)
            busy_.emplace();
        else
            busy_.reset();
    }

private:
    Confirmation& confirmation_;
    // Holds a cursor only between waiting(true) and waiting(false); reset destroys it.
    std::optional<BusyCursor> busy_;
};

} // namespace

void Commands::showPublished(WindowView& view)
{
    const std::optional<Publisher::ListLeft> left = publisher_.showListLeft();
    if (!left) {
        readAndShow(view, false);
        return;
    }
    // As a reload after the change would show it, from what the change itself read and wrote.
    view.showServer(publisher_.serverDescription());
    view.showVersionLimit(QString::number(left->versionLimit));
    view.showFetchList(publisher_.fetchList());
    runGuarded(messenger_, Texts::readFailed, publisher_, [&] {
        const std::optional<JournalRecord> newest =
            left->changeLog ? publisher_.newestChangeOfLog() : std::nullopt;
        view.showNewestChange(newest ? newestChangeText(*newest) : QString());
    });
}

void Commands::publish(WindowView& view)
{
    std::optional<Publication> publication;
    runGuarded(messenger_, Texts::publishFailed, publisher_,
               [&] { publication = toPublication(view.publicationText()); });
    if (!publication)
        return;
    Change change = Change::of(*publication);
    WindowQuestions questions(confirmation_);
    bool send = false;
    runGuarded(messenger_, Texts::publishFailed, publisher_,
               [&] { send = checkDownloadServer(change, download_, false, questions).send; });
    if (!send)
        return;

    // The list the publish leaves is shown from its own read of it, when that read tells it.
    publisher_.keepListRead(true);
    const ChangeResult result = [&] {
        const auto stopKeeping = qScopeGuard([&] { publisher_.keepListRead(false); });
        return applyAsking(publisher_, change, {}, questions);
    }();
    // Hazards the operator did not allow: nothing was sent.
    if (result.refusedHazards.any())
        return;
    for (const QString& problem : std::as_const(result.problems))
        view.showWarning(problem);
    // An earlier publish was settled first and the operator told: pressing again is their decision.
    if (!result.outcome)
        return;
    if (*result.outcome != Outcome::Applied) {
        messenger_.show(withHint(Texts::publishFailed + result.message, result.hint));
        return;
    }
    messenger_.show(Texts::inserted);
    messenger_.show(Texts::limitUpdated);
    showPublished(view);
    view.showNewestEntry();
    // Offered only where it could go: an account without DELETE on the list cannot take it back.
    if (publisher_.undoAllowed())
        view.showWarning(Texts::undoHint);
}
