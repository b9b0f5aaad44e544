#include "cli/Changes.h"
#include "cli/CommandLine.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Texts.h"

int runUndo(const Invocation& invocation, Publisher& publisher, const Output& output)
{
    std::optional<Change> change;
    QString why;
    try {
        change = publisher.lastChangeToUndo(why);
    } catch (const std::exception& error) { // the journal cannot be read
        output.error(Texts::undoFailed + describe(error));
        return ExitCode::failed;
    }
    if (!change) {
        output.error(Texts::undoFailed + why);
        return ExitCode::failed;
    }
    if (invocation.dryRun)
        return dryRun(*change, {}, publisher, output);
    return sendChange(*change, {}, {Texts::undone.arg(describeUndo(*change))}, publisher, output);
}
