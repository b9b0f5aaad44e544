#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/ErrorText.h"
#include "core/Publisher.h"
#include "core/Targets.h"
#include "core/Texts.h"
#include "core/XfsFile.h"
#include "store/Error.h"

#include <QFileInfo>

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

int dryRun(const Publication& publication, Publisher& publisher, const Output& output)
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
    output.line(Texts::dryRunLimit.arg(limit ? QString::number(*limit) : Texts::noValue,
                                       QString::number(publication.versionLimit)));
    if (!limit) {
        output.error(Texts::publishFailed +
                     Texts::noApplicationRow.arg(QString::number(entry.applicationId)));
        return output.finish(ExitCode::failed);
    }
    return output.finish(ExitCode::done);
}

} // namespace

int runPublish(const Invocation& invocation, Publisher& publisher, const Output& output)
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
    if (invocation.dryRun)
        return dryRun(publication, publisher, output);

    const PublishResult result = publisher.publish(publication);
    for (const QString& problem : result.problems)
        output.error(problem);
    if (!result.outcome) {
        // Each earlier publish was named above, with what became of it.
        if (result.earlier.unchecked > 0) {
            output.error(Texts::earlierUnchecked);
            return ExitCode::earlierUnchecked;
        }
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
    return output.finish(exitCodeOf(*result.outcome), Output::Written::Report);
}
