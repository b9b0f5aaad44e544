#include "cli/Changes.h"
#include "cli/CommandLine.h"
#include "core/Publisher.h"
#include "core/ReleaseManifest.h"
#include "store/Error.h"

int runRelease(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
               const Output& output)
{
    // Everything is checked before anything is sent: the whole manifest, then (finishChange) every file on
    // the download server.
    Release release;
    try {
        release = readReleaseManifest(invocation.manifest);
    } catch (const Error& error) { // it names the manifest, the entry and the field
        output.error(error.message());
        return ExitCode::badUsage;
    }
    Change change = Change::of(release);
    return finishChange(change, invocation, publisher, download, output);
}
