#include "cli/Changes.h"

#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/ChangeFlow.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/Error.h"

namespace {

QString prefixOf(const Change& change)
{
    return change.action == Action::Undo ? Texts::undoFailed : Texts::publishFailed;
}

void printEntries(const QList<FetchEntry>& entries, const Output& output)
{
    output.line(FetchColumns::joined(QStringLiteral("\t")));
    for (const FetchEntry& entry : entries) {
        QStringList values;
        for (std::size_t column = 0; column < FetchColumns::count; ++column) {
            const FetchEntry::Value value = entry.value(column);
            values << (std::holds_alternative<QString>(value)
                           ? tsvText(std::get<QString>(value))
                           : QString::number(std::get<std::int32_t>(value)));
        }
        output.line(values.join(u'\t'));
    }
}

// The command line asks nothing: what its options allow is allowed, and the rest stops the change.
class CommandLineQuestions final : public ChangeQuestions {
public:
    bool sendDespiteDownloads(const QStringList&) override { return false; }
    bool allowHazards(const Hazards&, const QString&) override { return false; }
};

} // namespace

int notSent(const EarlierPublishes& earlier, const Output& output)
{
    if (earlier.unchecked > 0) {
        output.error(Texts::earlierUnchecked);
        return ExitCode::earlierUnchecked;
    }
    output.error(Texts::earlierSettled);
    return ExitCode::earlierSettled;
}

int exitCodeOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Published:
        return ExitCode::done;
    case Outcome::Failed:
        return ExitCode::failed;
    case Outcome::Unknown:
        return ExitCode::unknown;
    case Outcome::PartlyWritten:
        return ExitCode::partlyWritten;
    }
    return ExitCode::failed;
}

namespace {

// The exit code to stop with, when the change is not to be sent.
std::optional<int> checkDownloads(Change& change, bool skip, const DownloadSettings& download,
                                  const QString& prefix, const Output& output)
{
    CommandLineQuestions questions;
    try {
        const DownloadStep step = checkDownloadServer(change, download, skip, questions);
        if (change.downloadCheck == DownloadCheckState::Skipped)
            output.error(Texts::downloadSkipped);
        for (const QString& described : step.refused)
            output.error(prefix + Texts::downloadRefused.arg(described));
        if (!step.send)
            return ExitCode::failed;
        for (const QString& described : step.passed)
            output.error(Texts::downloadChecked.arg(described));
        return std::nullopt;
    } catch (const Error& error) { // the settings cannot be used
        output.error(error.message());
        return ExitCode::badUsage;
    }
}

} // namespace

int dryRun(const Change& change, const Hazards& allowed, Publisher& publisher, const Output& output)
{
    Preview preview;
    try {
        preview = publisher.preview(change);
    } catch (const std::exception& error) {
        output.error(withHint(prefixOf(change) + describe(error), publisher.hint(error)));
        return ExitCode::failed;
    }
    int exitCode = ExitCode::done;
    if (change.action == Action::Undo) {
        // Only what the undo would do: one that would be refused does nothing.
        if (preview.blocker.isEmpty()) {
            output.line(Texts::undoWouldTakeBack.arg(describeUndo(change)));
        } else {
            output.error(Texts::undoFailed + preview.blocker);
            exitCode = ExitCode::failed;
        }
    } else {
        printEntries(change.entries, output);
        output.line(Texts::dryRunLimit.arg(preview.limit ? QString::number(*preview.limit) : Texts::noValue,
                                           QString::number(change.versionLimit)));
        if (!preview.limit) {
            output.error(Texts::publishFailed + Texts::noApplicationRow.arg(QString::number(applicationId)));
            exitCode = ExitCode::failed;
        } else if (!preview.hazards.allowedBy(allowed)) {
            output.error(Texts::publishFailed +
                         Texts::hazardsRefused.arg(preview.hazardsMessage, optionsAllowing(preview.hazards)));
            exitCode = ExitCode::badUsage;
        } else if (preview.hazards.any()) {
            output.error(Texts::hazardsAllowed.arg(preview.hazardsMessage));
        }
    }
    output.error(Texts::nothingWritten);
    return output.finish(exitCode);
}

int sendChange(const Change& change, const Hazards& allowed, const QStringList& successLines,
               Publisher& publisher, const Output& output)
{
    CommandLineQuestions questions;
    const PublishResult result = applyAsking(publisher, change, allowed, questions);
    for (const QString& problem : result.problems)
        output.error(problem);
    if (!result.outcome)
        return notSent(result.earlier, output);
    if (result.refusedHazards.any()) {
        output.error(prefixOf(change) +
                     Texts::hazardsRefused.arg(result.message, optionsAllowing(result.refusedHazards)));
        return ExitCode::badUsage;
    }
    if (*result.outcome == Outcome::Published) {
        for (const QString& line : successLines)
            output.line(line);
    } else {
        output.error(withHint(prefixOf(change) + result.message, result.hint));
    }
    // The id the journal and the team's change log know it by: what `undo --change` takes.
    output.error(Texts::changeIdLine.arg(result.changeId));
    // What the server holds decides the code: an unprintable success message must not invite a retry.
    return output.finish(exitCodeOf(*result.outcome), Output::Written::Report);
}

int finishChange(Change& change, const Invocation& invocation, Publisher& publisher,
                 const DownloadSettings& download, const Output& output)
{
    const std::optional<int> stop =
        checkDownloads(change, invocation.skipDownloadCheck, download, Texts::publishFailed, output);
    if (stop == ExitCode::badUsage)
        return *stop;
    const Hazards allowed{invocation.allowDuplicate, invocation.allowLowerLimit};
    if (invocation.dryRun) {
        // Everything is shown even when the download check failed; the code is the first thing that fails.
        const int checked = dryRun(change, allowed, publisher, output);
        return checked != ExitCode::done || !stop ? checked : *stop;
    }
    if (stop)
        return *stop;
    QStringList done;
    for (qsizetype entry = 0; entry < change.entries.size(); ++entry)
        done << Texts::inserted;
    done << Texts::limitUpdated;
    return sendChange(change, allowed, done, publisher, output);
}
