#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/DownloadCheck.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Targets.h"
#include "core/Texts.h"
#include "core/XfsFile.h"
#include "store/Error.h"

#include <QFileInfo>

#include <variant>

namespace {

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

// The download server must hold the entry's file with its size before anything is written (the database
// is not even reached otherwise). Returns what the journal records, or the exit code to stop with.
std::variant<DownloadCheckState, int> checkDownload(const Invocation& invocation, const FetchEntry& entry,
                                                    const DownloadSettings& download, const Output& output)
{
    if (!download.enabled())
        return DownloadCheckState::NotRun;
    if (invocation.skipDownloadCheck) {
        output.error(Texts::downloadSkipped);
        return DownloadCheckState::Skipped;
    }
    try {
        DownloadCheck check(download);
        const DownloadAnswer answer = check.check(entry.remoteFile, entry.fileSize);
        const QString described = describeDownload(entry.remoteFile, entry.fileSize, answer);
        if (!answer.right()) {
            output.error(Texts::publishFailed + Texts::downloadRefused.arg(described));
            return ExitCode::failed;
        }
        output.error(Texts::downloadChecked.arg(described));
        return DownloadCheckState::Passed;
    } catch (const Error& error) { // the settings cannot be used
        output.error(error.message());
        return ExitCode::badUsage;
    }
}

// Shows everything a publish would check and write: a failed download check still lets the operator see
// the entry and the limit, and ends with the code the publish would.
int dryRun(const Publication& publication, Publisher& publisher, int downloadExitCode, const Output& output)
{
    std::optional<std::int32_t> limit;
    try {
        publisher.connect();
        limit = publisher.readVersionLimit();
    } catch (const std::exception& error) {
        output.error(Texts::publishFailed + describe(error));
        return ExitCode::failed;
    }
    const FetchEntry& entry = publication.entry;
    output.line(QStringLiteral("ApplicationId\tVerb\tLocalFileOrDir\tRemoteFile\tFileVersion\tFileSize"));
    output.line(QStringList{QString::number(entry.applicationId), tsvText(entry.verb),
                            tsvText(entry.localFileOrDir), tsvText(entry.remoteFile),
                            QString::number(entry.fileVersion), QString::number(entry.fileSize)}
                    .join(u'\t'));
    output.line(Texts::dryRunLimit.arg(limit ? QString::number(*limit) : Texts::noValue)
                    .arg(publication.versionLimit));
    if (!limit) {
        output.error(Texts::publishFailed + Texts::noApplicationRow.arg(entry.applicationId));
        return output.finish(ExitCode::failed);
    }
    return output.finish(downloadExitCode);
}

} // namespace

int runPublish(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
               const Output& output)
{
    // Everything is checked before anything is sent.
    const std::optional<Target> target = targetNamed(invocation.target);
    if (!target) {
        output.error(Texts::usageError.arg(Texts::badTarget.arg(invocation.target)));
        return ExitCode::badUsage;
    }
    Publication publication;
    try {
        // The window's file dialog offers files only; a path typed here may name a folder.
        if (QFileInfo(invocation.file).isDir())
            throw Error(Texts::fileLookupFailed);
        const XfsFile file = lookUpXfsFile(invocation.file);
        PublicationText text;
        text.verb = target->verb;
        text.localFileOrDir = target->localFileOrDir;
        text.remoteFile = file.remoteFile;
        text.fileVersion = invocation.fileVersion;
        text.fileSize = QString::number(file.fileSize);
        text.versionLimit = invocation.versionLimit;
        try {
            publication = toPublication(text);
        } catch (const Error& error) {
            output.error(Texts::publishFailed + error.message());
            return ExitCode::badUsage;
        }
    } catch (const Error& error) {
        output.error(error.message());
        return ExitCode::badUsage;
    }
    const auto downloadCheck = checkDownload(invocation, publication.entry, download, output);
    const int* stop = std::get_if<int>(&downloadCheck);
    if (stop && *stop == ExitCode::badUsage)
        return *stop;
    if (invocation.dryRun)
        return dryRun(publication, publisher, stop ? *stop : ExitCode::done, output);
    if (stop)
        return *stop;

    const PublishResult result = publisher.publish(publication, std::get<DownloadCheckState>(downloadCheck));
    for (const QString& problem : result.problems)
        output.error(problem);
    if (!result.outcome) {
        output.error(Texts::earlierSettled);
        return ExitCode::earlierSettled;
    }
    if (*result.outcome == Outcome::Published) {
        output.line(Texts::inserted);
        output.line(Texts::limitUpdated);
    } else {
        output.error(Texts::publishFailed + result.message);
    }
    // What the server holds decides the code: an unprintable success message must not invite a retry.
    return output.finish(exitCodeOf(*result.outcome), false);
}
