#include "cli/Changes.h"
#include "cli/CommandLine.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Texts.h"

int runUndo(const Invocation& invocation, Publisher& publisher, const Output& output)
{
    // The change is chosen after the changes whose outcome was lost are settled, in a dry run too: what the
    // dry run names is what the undo would take back.
    Publisher::UndoChoice choice;
    try {
        choice = publisher.chooseUndo();
    } catch (const std::exception& error) { // no session, or the journal cannot be read
        output.error(withHint(Texts::undoFailed + describe(error), publisher.hint(error)));
        return ExitCode::failed;
    }
    if (choice.earlier.any())
        return notSent(choice.earlier, output);
    if (!choice.change) {
        output.error(Texts::undoFailed + choice.why);
        return ExitCode::failed;
    }
    if (invocation.dryRun)
        return dryRun(*choice.change, {}, publisher, output);
    return sendChange(*choice.change, {}, {Texts::undone.arg(describeUndo(*choice.change))}, publisher,
                      output);
}
