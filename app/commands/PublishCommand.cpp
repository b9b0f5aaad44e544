#include "app/BusyCursor.h"
#include "app/Confirmation.h"
#include "app/WindowTexts.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/ChangeFlow.h"
#include "core/Publisher.h"
#include "core/Texts.h"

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
    std::optional<BusyCursor> busy_;
};

} // namespace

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

    const PublishResult result = applyAsking(publisher_, change, {}, questions);
    // Hazards the operator did not allow: nothing was sent.
    if (result.refusedHazards.any())
        return;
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
    // Offered only where it could go: an account without DELETE on the list cannot take it back.
    if (publisher_.undoAllowed())
        view.showWarning(Texts::undoHint);
}
