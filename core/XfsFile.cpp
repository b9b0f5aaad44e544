#include "core/XfsFile.h"

#include "core/RemoteFileName.h"
#include "core/Texts.h"

#include <QFileInfo>

#include <filesystem>
#include <limits>
#include <system_error>

namespace {

QString whyOf(XfsFileError::Reason reason, std::int64_t size, const QString& detail)
{
    using Reason = XfsFileError::Reason;
    switch (reason) {
    case Reason::NoName:
        return Texts::fileNoName;
    case Reason::Absent:
        return Texts::fileAbsent;
    case Reason::NoPermission:
        return Texts::fileNoPermission;
    case Reason::Folder:
        return Texts::fileIsFolder;
    case Reason::TooLarge:
        return Texts::fileSizeBeyondLimit.arg(size);
    case Reason::Unreadable:
        break;
    }
    return detail;
}

QString windowMessage(XfsFileError::Reason reason, const QString& path, std::int64_t size, const QString& why)
{
    if (reason == XfsFileError::Reason::TooLarge)
        return Texts::fileTooLarge.arg(size);
    return Texts::fileLookupFailed + u'\n' + Texts::fileProblem.arg(path, why);
}

} // namespace

XfsFileError::XfsFileError(Reason reason, QString path, std::int64_t size, const QString& detail)
    : Error(windowMessage(reason, path, size, whyOf(reason, size, detail)))
    , reason_(reason)
    , path_(std::move(path))
    , why_(whyOf(reason, size, detail))
{}

XfsFile lookUpXfsFile(const QString& path)
{
    using Reason = XfsFileError::Reason;
    if (path.isEmpty())
        throw XfsFileError(Reason::NoName, path);
    // A name the fetch list cannot take is refused before the entry is looked for: bytes that are not UTF-8
    // would not even name the file again.
    checkRemoteFile(QFileInfo(path).fileName());
    // QFileInfo says only that an entry cannot be seen; the system's reason tells a missing file from a
    // folder on the way that the account may not pass.
    std::error_code failure;
    static_cast<void>(std::filesystem::status(std::filesystem::path(path.toStdU16String()), failure));
    if (failure == std::errc::permission_denied)
        throw XfsFileError(Reason::NoPermission, path);
    if (failure == std::errc::no_such_file_or_directory || failure == std::errc::not_a_directory)
        throw XfsFileError(Reason::Absent, path);
    const QFileInfo entry(path);
    if (failure || !entry.exists())
        throw XfsFileError(Reason::Unreadable, path, 0, QString::fromLocal8Bit(failure.message()));
    if (entry.size() > std::numeric_limits<std::int32_t>::max())
        throw XfsFileError(Reason::TooLarge, path, entry.size());
    return {entry.fileName(), static_cast<std::int32_t>(entry.size())};
}
