#include "app/BusyCursor.h"
#include "app/Confirmation.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/Publisher.h"
#include "core/Texts.h"

void Commands::undo(WindowView& view)
{
    std::optional<Change> change;
    QString why;
    runGuarded(messenger_, Texts::undoFailed, publisher_, [&] { change = publisher_.lastChangeToUndo(why); });
    if (!change) {
        if (!why.isEmpty())
            messenger_.show(Texts::undoFailed + why);
        return;
    }
    if (!confirmation_.confirm(
            Texts::undoQuestion.arg(describeUndo(*change), publisher_.serverDescription())))
        return;
    PublishResult result;
    {
        const BusyCursor busy;
        result = publisher_.apply(*change);
    }
    for (const QString& problem : std::as_const(result.problems))
        view.showWarning(problem);
    if (!result.outcome)
        return; // an earlier change was settled first and the operator told
    if (*result.outcome != Outcome::Published) {
        messenger_.show(withHint(Texts::undoFailed + result.message, result.hint));
        return;
    }
    messenger_.show(Texts::undone.arg(describeUndo(*change)));
    readAndShow(view, false);
}
