#include "app/BusyCursor.h"
#include "app/Confirmation.h"
#include "app/WindowTexts.h"
#include "app/WindowView.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/Commands.h"
#include "core/Publisher.h"
#include "core/Texts.h"

void Commands::undo(WindowView& view)
{
    // Chosen after the changes whose outcome was lost are settled, so the question names what would go.
    std::optional<Publisher::UndoChoice> choice;
    runGuarded(messenger_, Texts::undoFailed, publisher_, [&] {
        const BusyCursor busy;
        choice = publisher_.chooseUndo();
    });
    // An earlier change was settled first and the operator told: pressing again is their decision.
    if (!choice || choice->earlier.any())
        return;
    if (!choice->change) {
        messenger_.show(Texts::undoFailed + choice->why);
        return;
    }
    const Change& change = *choice->change;
    if (!confirmation_.confirm(Texts::undoQuestion.arg(describeUndo(change), publisher_.serverDescription())))
        return;
    ChangeResult result;
    {
        const BusyCursor busy;
        result = publisher_.apply(change);
    }
    for (const QString& problem : std::as_const(result.problems))
        view.showWarning(problem);
    if (!result.outcome)
        return; // an earlier change was settled first and the operator told
    if (*result.outcome != Outcome::Applied) {
        messenger_.show(withHint(Texts::undoFailed + result.message, result.hint));
        return;
    }
    messenger_.show(Texts::undone.arg(describeUndo(change)));
    readAndShow(view, false);
}
