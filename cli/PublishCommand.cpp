#include "cli/Changes.h"
#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Publisher.h"
#include "core/RemoteFileName.h"
#include "core/Targets.h"
#include "core/Texts.h"
#include "core/XfsFile.h"

#include <QFileInfo>

namespace {

// Maps a refused field to the option the operator can change. The two cases that break share the
// return after the switch.
QString optionOf(FieldValueError::Field field)
{
    switch (field) {
    case FieldValueError::Field::FileVersion:
        return QStringLiteral("--version");
    case FieldValueError::Field::VersionLimit:
        return QStringLiteral("--limit");
    case FieldValueError::Field::ApplicationId:
    case FieldValueError::Field::FileSize:
        break;
    }
    return QStringLiteral("--file"); // neither is typed here: both come from the file and the program
}

} // namespace

int runPublish(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
               const Output& output)
{
    // Everything is checked before anything is sent.
    const std::optional<Target> target = targetNamed(invocation.target);
    if (!target) {
        output.error(usageErrorText(Texts::badTarget.arg(invocation.target), invocation.command));
        return ExitCode::badUsage;
    }
    Publication publication;
    try {
        // The window's file dialog offers files only; a path typed here may name a folder.
        if (QFileInfo(invocation.file).isDir())
            throw XfsFileError(XfsFileError::Reason::Folder, invocation.file);
        // The file's name is checked as it is looked up; the version, then the limit, as typed.
        const XfsFile file = lookUpXfsFile(invocation.file);
        using Field = FieldValueError::Field;
        publication.entry = entryFor(*target, file, fieldNumber(Field::FileVersion, invocation.fileVersion));
        publication.versionLimit = fieldNumber(Field::VersionLimit, invocation.versionLimit);
    } catch (const XfsFileError& error) {
        const QString option = QStringLiteral("--file");
        output.error(error.path().isEmpty()
                         ? Texts::fileProblem.arg(option, error.why())
                         : Texts::optionFileProblem.arg(option, error.path(), error.why()));
        return ExitCode::badUsage;
    } catch (const FieldValueError& error) {
        output.error(Texts::optionNotInteger.arg(optionOf(error.field()), error.message()));
        return ExitCode::badUsage;
    } catch (const RemoteFileNameError& error) {
        output.error(Texts::optionFileProblem.arg(QStringLiteral("--file"), shownRemoteFile(invocation.file),
                                                  error.message()));
        return ExitCode::badUsage;
    }
    Change change = Change::of(publication);
    return finishChange(change, invocation, publisher, download, output);
}
