#include "cli/Changes.h"

#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "cli/Table.h"
#include "core/ChangeFlow.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/Error.h"

namespace {

// An action other than Undo gets the publish wording.
QString prefixOf(const Change& change)
{
    return change.action == Action::Undo ? Texts::undoFailed : Texts::publishFailed;
}

void printEntries(const QList<FetchEntry>& entries, const ChangeReport& report)
{
    report.line(FetchColumns::joined(QStringLiteral("\t")));
    for (const FetchEntry& entry : entries) {
        QStringList values;
        for (std::size_t column = 0; column < FetchColumns::count; ++column) {
            const FetchEntry::Value value = entry.value(column);
            values << (std::holds_alternative<QString>(value)
                           ? tsvText(std::get<QString>(value))
                           : QString::number(std::get<std::int32_t>(value)));
        }
        report.line(values.join(u'\t'));
    }
}

// The outcome as a change's JSON names it: the journal's words.
QString outcomeText(const Change& change, Outcome outcome)
{
    return outcomeName(outcome, change.action);
}

// The command line asks nothing: what its options allow is allowed, and the rest stops the change.
class CommandLineQuestions final : public ChangeQuestions {
public:
    bool sendDespiteDownloads(const QStringList&) override { return false; }
    bool allowHazards(const Hazards&, const QString&) override { return false; }
};

} // namespace

void ChangeReport::line(const QString& text) const
{
    if (json)
        output.error(text);
    else
        output.line(text);
}

void ChangeReport::writeJson(const Change& change, bool dryRun, const QString& outcome, bool reached,
                             const std::optional<std::int32_t>& limitBefore,
                             const std::optional<std::int32_t>& limitAfter, const QString& message) const
{
    if (!json)
        return;
    JsonWriter writer(output);
    writer.beginObject()
        .key("action")
        .value(actionName(change.action))
        .key("dry_run")
        .value(dryRun)
        .key("outcome")
        .value(outcome)
        .key("change_id");
    if (reached)
        writer.value(change.changeId);
    else
        writer.null();
    writer.key("server").value(server).key("entries").beginArray();
    for (const FetchEntry& entry : change.entries) {
        writer.beginObject();
        for (std::size_t column = 0; column < FetchColumns::count; ++column) {
            writer.key(FetchColumns::all[column].name);
            std::visit([&](const auto& value) { writer.value(value); }, entry.value(column));
        }
        writer.endObject();
    }
    writer.endArray()
        .key("limit_before")
        .value(limitBefore)
        .key("limit_after")
        .value(limitAfter)
        .key("undoes")
        .textOrNull(change.undoesId)
        .key("message")
        .textOrNull(message)
        .endObject()
        .finish();
}

void ChangeReport::writeJson(const Change& change, bool dryRun, const QString& outcome, bool reached,
                             const std::optional<std::int32_t>& limitBefore, const QString& message) const
{
    writeJson(change, dryRun, outcome, reached, limitBefore, change.limitAfter, message);
}

int notSent(const Change& change, const EarlierChanges& earlier, const ChangeReport& report)
{
    const bool unchecked = earlier.unchecked > 0;
    const QString& message = unchecked ? Texts::earlierUnchecked : Texts::earlierSettled;
    report.output.error(message);
    report.writeJson(change, false, notSentOutcome, false, std::nullopt, message);
    return unchecked ? ExitCode::earlierUnchecked : ExitCode::earlierSettled;
}

int exitCodeOf(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Applied:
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

// The exit code to stop with, when the change is not to be sent, and why.
struct DownloadStop {
    std::optional<int> exitCode;
    QString message;
};

DownloadStop checkDownloads(Change& change, bool skip, const DownloadSettings& download,
                            const QString& prefix, const Output& output)
{
    CommandLineQuestions questions;
    try {
        const DownloadStep step = checkDownloadServer(change, download, skip, questions);
        if (change.downloadCheck == DownloadCheckState::Skipped)
            output.error(Texts::downloadSkipped);
        QStringList refused;
        for (const QString& described : step.refused)
            refused << prefix + Texts::downloadRefused.arg(described);
        for (const QString& line : std::as_const(refused))
            output.error(line);
        if (!step.send)
            return {ExitCode::failed, refused.join(u'\n')};
        for (const QString& described : step.passed)
            output.error(Texts::downloadChecked.arg(described));
        return {};
    } catch (const Error& error) { // the settings cannot be used
        output.error(error.message());
        return {ExitCode::badUsage, error.message()};
    }
}

} // namespace

int dryRun(const Change& change, const Hazards& allowed, Publisher& publisher, const ChangeReport& report)
{
    const Output& output = report.output;
    Preview preview;
    try {
        preview = publisher.preview(change);
    } catch (const std::exception& error) {
        const QString message = prefixOf(change) + describe(error);
        output.error(withHint(message, publisher.hint(error)));
        report.writeJson(change, true, notSentOutcome, false, std::nullopt, message);
        return output.finish(ExitCode::failed);
    }
    int exitCode = ExitCode::done;
    QString refusal; // why it would not go
    if (change.action == Action::Undo) {
        // Only what the undo would do: one that would be refused does nothing.
        if (preview.blocker.isEmpty()) {
            report.line(Texts::undoWouldTakeBack.arg(describeUndo(change)));
        } else {
            refusal = Texts::undoFailed + preview.blocker;
            exitCode = ExitCode::failed;
        }
    } else {
        printEntries(change.entries, report);
        report.line(Texts::dryRunLimit.arg(preview.limit ? QString::number(*preview.limit) : Texts::noValue,
                                           QString::number(change.limitAfter)));
        if (!preview.limit) {
            refusal = Texts::publishFailed + Texts::noApplicationRow.arg(QString::number(applicationId));
            exitCode = ExitCode::failed;
        } else if (!preview.hazards.allowedBy(allowed)) {
            refusal = Texts::publishFailed +
                      Texts::hazardsRefused.arg(preview.hazardsMessage, optionsAllowing(preview.hazards));
            exitCode = ExitCode::badUsage;
        } else if (preview.hazards.any()) {
            output.error(Texts::hazardsAllowed.arg(preview.hazardsMessage));
        }
    }
    if (!refusal.isEmpty())
        output.error(refusal);
    output.error(Texts::nothingWritten);
    // An undo's limit before is the one the change it takes back left.
    report.writeJson(change, true, notSentOutcome, false,
                     change.action == Action::Undo ? change.requiredLimit : preview.limit, refusal);
    return output.finish(exitCode);
}

int sendChange(const Change& change, const Hazards& allowed, const QStringList& successLines,
               Publisher& publisher, const ChangeReport& report)
{
    const Output& output = report.output;
    CommandLineQuestions questions;
    const ChangeResult result = applyAsking(publisher, change, allowed, questions);
    for (const QString& problem : result.problems)
        output.error(problem);
    if (!result.outcome)
        return notSent(change, result.earlier, report);
    Change sent = change;
    sent.changeId = result.changeId;
    if (result.refusedHazards.any()) {
        const QString message =
            prefixOf(change) +
            Texts::hazardsRefused.arg(result.message, optionsAllowing(result.refusedHazards));
        output.error(message);
        report.writeJson(sent, false, notSentOutcome, false, result.limitBefore, message);
        return output.finish(ExitCode::badUsage, Output::Written::Report);
    }
    QString message;
    if (*result.outcome == Outcome::Applied) {
        for (const QString& line : successLines)
            report.line(line);
    } else {
        message = prefixOf(change) + result.message;
        output.error(withHint(message, result.hint));
    }
    // The id the journal and the team's change log know it by (what `undo --change` takes), once its
    // writes reached the server.
    if (result.reachedServer)
        output.error(Texts::changeIdLine.arg(result.changeId));
    report.writeJson(sent, false, outcomeText(change, *result.outcome), result.reachedServer,
                     result.limitBefore, message);
    // What the server holds decides the code: an unprintable success message must not invite a retry.
    return output.finish(exitCodeOf(*result.outcome), Output::Written::Report);
}

int finishChange(Change& change, const Invocation& invocation, Publisher& publisher,
                 const DownloadSettings& download, const Output& output)
{
    const ChangeReport report = reportFor(invocation, publisher, output);
    const DownloadStop downloads =
        checkDownloads(change, invocation.skipDownloadCheck, download, Texts::publishFailed, output);
    const std::optional<int> stop = downloads.exitCode;
    if (stop == ExitCode::badUsage)
        return *stop;
    const Hazards allowed{invocation.allowDuplicate, invocation.allowLowerLimit};
    if (invocation.dryRun) {
        // Everything is shown even when the download check failed; the code is the first thing that fails.
        const int checked = dryRun(change, allowed, publisher, report);
        return checked != ExitCode::done || !stop ? checked : *stop;
    }
    if (stop) {
        report.writeJson(change, false, notSentOutcome, false, std::nullopt, downloads.message);
        return output.finish(*stop);
    }
    QStringList done;
    for (qsizetype entry = 0; entry < change.entries.size(); ++entry)
        done << Texts::inserted;
    done << Texts::limitUpdated;
    return sendChange(change, allowed, done, publisher, report);
}

ChangeReport reportFor(const Invocation& invocation, const Publisher& publisher, const Output& output)
{
    return {output, invocation.format == QLatin1String("json"), publisher.serverDescription()};
}
