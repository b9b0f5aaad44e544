#include "core/StateFolder.h"

#include "core/ErrorText.h"
#include "core/Texts.h"
#include "platform/Platform.h"

#include <QDir>
#include <QStorageInfo>

QString stateFolder(const QProcessEnvironment& environment)
{
    return platform::stateFolder(environment);
}

QString readyStateFolder(const QString& folder)
{
    using Problem = platform::FolderCheck::Problem;
    const platform::FolderCheck check = platform::prepareStateFolder(folder);
    switch (check.problem) {
    case Problem::None:
        return {};
    case Problem::CannotCreate:
        return Texts::cannotCreateFolder.arg(check.detail);
    case Problem::NotAFolder:
        return Texts::stateFolderNotAFolder;
    case Problem::IsLink:
        return Texts::stateFolderIsLink;
    case Problem::OwnedByAnother:
        return Texts::stateFolderOwnedByAnother.arg(check.detail);
    case Problem::OpenToOthers:
        return inSystemTerms(Texts::stateFolderOpenToOthers, Texts::stateFolderOpenToOthersWindows);
    }
    return check.detail;
}

namespace {

// A write that fails with so little room left was stopped by the full disk, whatever the error says: a lock
// file can be made on a full disk and not written.
bool diskFull(const QString& folder)
{
    const QStorageInfo storage(folder);
    constexpr qint64 lessThanABlock = 4096;
    return storage.isValid() && storage.bytesAvailable() < lessThanABlock;
}

} // namespace

QString stateWriteFailure(const QString& folder, const QFileDevice& file)
{
    if (file.error() == QFileDevice::ResourceError || diskFull(folder))
        return Texts::diskFull.arg(QDir::toNativeSeparators(folder));
    return file.errorString();
}

QString stateLockFailure(const QString& folder, QLockFile::LockError error)
{
    if (diskFull(folder))
        return Texts::diskFull.arg(QDir::toNativeSeparators(folder));
    switch (error) {
    case QLockFile::LockFailedError:
        return Texts::journalLocked;
    case QLockFile::PermissionError:
        return Texts::lockNotAllowed.arg(QDir::toNativeSeparators(folder));
    case QLockFile::NoError:
    case QLockFile::UnknownError:
        break;
    }
    return Texts::lockNotMade.arg(QDir::toNativeSeparators(folder));
}

QString lockInStateFolder(QLockFile& lock, const QString& folder, int timeoutMs)
{
    // Without room on the disk, a lock left behind would otherwise be waited for first.
    if (lock.tryLock(0))
        return {};
    if (lock.error() != QLockFile::LockFailedError || diskFull(folder) || !lock.tryLock(timeoutMs))
        return stateLockFailure(folder, lock.error());
    return {};
}
