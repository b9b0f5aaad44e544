#include "core/change/Change.h"

#include "core/Texts.h"

QString describeUndo(const Change& undo)
{
    QStringList entries;
    for (const FetchEntry& entry : undo.entries)
        entries << Texts::undoEntry.arg(entry.remoteFile, QString::number(entry.fileVersion),
                                        QString::number(entry.fileSize));
    return Texts::undoWhat.arg(entries.join(QStringLiteral(", ")),
                               undo.requiredLimit ? QString::number(*undo.requiredLimit) : Texts::noValue,
                               QString::number(undo.versionLimit));
}

Change Change::of(const Publication& publication)
{
    Change change;
    change.entries = {publication.entry};
    change.versionLimit = publication.versionLimit;
    return change;
}

Change Change::of(const Release& release)
{
    QList<FetchEntry> entries;
    for (const ReleaseEntry& each : release.entries)
        entries << each.entry;
    Change change;
    change.action = Action::Release;
    change.entries = entries;
    change.versionLimit = release.versionLimit;
    return change;
}
