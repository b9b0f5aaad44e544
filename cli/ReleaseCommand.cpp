#include "cli/Changes.h"
#include "cli/CommandLine.h"
#include "core/Publisher.h"
#include "core/ReleaseManifest.h"
#include "core/Texts.h"
#include "store/Error.h"

int runRelease(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
               const Output& output)
{
    // Everything is checked before anything is sent: the whole manifest, then every file on the download
    // server.
    Release release;
    try {
        release = readReleaseManifest(invocation.manifest);
    } catch (const Error& error) { // it names the manifest, the entry and the field
        output.error(error.message());
        return ExitCode::badUsage;
    }
    Change change = Change::of(release);
    const std::optional<int> stop =
        checkDownloads(change, invocation.skipDownloadCheck, download, Texts::publishFailed, output);
    if (stop == ExitCode::badUsage)
        return *stop;
    const Hazards allowed{invocation.allowDuplicate, invocation.allowLowerLimit};
    if (invocation.dryRun) {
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
