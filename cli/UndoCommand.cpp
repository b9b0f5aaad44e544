#include "cli/Changes.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Texts.h"

int runUndo(const Invocation& invocation, Publisher& publisher, const Output& output)
{
    // The change is chosen after the changes whose outcome was lost are settled, in a dry run too: what the
    // dry run names is what the undo would take back.
    const ChangeReport report = reportFor(invocation, publisher, output);
    Change none; // an undo not chosen: what its report can still name
    none.action = Action::Undo;
    none.undoesId = invocation.undoChange;
    Publisher::UndoChoice choice;
    try {
        choice = publisher.chooseUndo(invocation.undoChange);
    } catch (const std::exception& error) { // no session, or the journal cannot be read
        output.error(withHint(Texts::undoFailed + describe(error), publisher.hint(error)));
        report.writeJson(none, invocation.dryRun, notSentOutcome, false, std::nullopt, std::nullopt,
                         Texts::undoFailed + describe(error));
        return output.finish(ExitCode::failed);
    }
    if (choice.earlier.any())
        return notSent(choice.change.value_or(none), choice.earlier, report);
    if (!choice.change) {
        output.error(Texts::undoFailed + choice.why);
        report.writeJson(none, invocation.dryRun, notSentOutcome, false, std::nullopt, std::nullopt,
                         Texts::undoFailed + choice.why);
        return output.finish(ExitCode::failed);
    }
    // Another's change, named by its id: who made it, when and from where, before anything else.
    if (choice.original && !invocation.undoChange.isEmpty())
        output.error(Texts::undoChangeOf.arg(describeChange(*choice.original)));
    if (invocation.dryRun)
        return dryRun(*choice.change, {}, publisher, report);
    return sendChange(*choice.change, {}, {Texts::undone.arg(describeUndo(*choice.change))}, publisher,
                      report);
}
