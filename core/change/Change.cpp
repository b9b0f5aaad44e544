#include "core/change/Change.h"

#include "core/Publication.h"
#include "core/ReleaseManifest.h"
#include "core/Texts.h"

QString describeUndo(const Change& undo)
{
    QStringList entries;
    for (const FetchEntry& entry : undo.entries)
        entries << Texts::undoEntry.arg(entry.remoteFile, QString::number(entry.fileVersion),
                                        QString::number(entry.fileSize));
    return Texts::undoWhat.arg(entries.join(QStringLiteral(", ")),
                               undo.requiredLimit ? QString::number(*undo.requiredLimit) : Texts::noValue,
                               QString::number(undo.limitAfter));
}

Change Change::of(const Publication& publication)
{
    Change change;
    change.entries = {publication.entry};
    change.limitAfter = publication.versionLimit;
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
    change.limitAfter = release.versionLimit;
    return change;
}

QString outcomeName(Outcome outcome, Action action)
{
    switch (outcome) {
    case Outcome::Applied:
        return action == Action::Undo ? QStringLiteral("undone") : QStringLiteral("published");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Unknown:
        return QStringLiteral("unknown");
    case Outcome::PartlyWritten:
        return QStringLiteral("partly written");
    }
    return {};
}

QString actionName(Action action)
{
    switch (action) {
    case Action::Publish:
        return QStringLiteral("publish");
    case Action::Release:
        return QStringLiteral("release");
    case Action::Undo:
        return QStringLiteral("undo");
    }
    return {};
}

std::optional<Action> actionNamed(const QString& name)
{
    for (const Action action : {Action::Publish, Action::Release, Action::Undo}) {
        if (name == actionName(action))
            return action;
    }
    return std::nullopt;
}
