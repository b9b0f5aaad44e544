#include "core/change/LostChange.h"

#include "core/Texts.h"

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

QString limitText(const std::optional<std::int32_t>& limit)
{
    return limit ? QString::number(*limit) : Texts::noValue;
}

} // namespace

QString describeLostChange(const PendingChange& record)
{
    const QString first = record.entries.empty() ? QString() : record.entries.front().entry.remoteFile;
    const QString named =
        record.entries.size() == 1
            ? Texts::quoted.arg(first)
            : Texts::andMore.arg(first, number(static_cast<qint64>(record.entries.size()) - 1));
    return Texts::pendingDescription.arg(
        named, number(record.limitAfter),
        record.time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")));
}

LostChangeVerdict judgeLostChange(const PendingChange& record, const LostChangeView& now,
                                  const QString& recordPath)
{
    const bool undo = record.action == Action::Undo;
    const QString change = describeLostChange(record);
    LostChangeVerdict verdict;
    const auto saved = [&](std::optional<ListState> listAfter) {
        verdict.outcome = Outcome::Applied;
        verdict.listAfter = listAfter;
        verdict.message = (undo ? Texts::pendingUndoSaved : Texts::pendingSaved).arg(change);
        return verdict;
    };
    const auto notSaved = [&] {
        verdict.outcome = Outcome::Failed;
        verdict.message = (undo ? Texts::pendingUndoNotSaved : Texts::pendingNotSaved).arg(change);
        return verdict;
    };

    if (now.log && now.log->row)
        return saved(now.log->row->listAfter);
    if (now.log && !record.logWitness.isEmpty() && now.log->witnessFound)
        return notSaved();

    bool allAfter = now.limit == record.limitAfter;
    bool allBefore = now.limit == record.limitBefore;
    QStringList counts;
    for (std::size_t index = 0; index < record.entries.size(); ++index) {
        const PendingChange::Counted& counted = record.entries[index];
        const std::int64_t identical = index < now.identical.size() ? now.identical[index] : -1;
        allAfter = allAfter && identical == counted.after;
        allBefore = allBefore && identical == counted.before;
        counts << Texts::identicalCount.arg(counted.entry.remoteFile, Texts::countOfIdentical.of(identical),
                                            number(counted.before));
    }
    if (allBefore && !allAfter)
        return notSaved();

    const QString kept = Texts::pendingRecordKept.arg(recordPath);
    if (allAfter) {
        const QString subject = (undo ? Texts::lostUndo : Texts::lostPublish).arg(change);
        const QString why = !now.log ? Texts::pendingNoLogProof : Texts::pendingLogNoProof;
        verdict.message = Texts::pendingIndistinct.arg(subject, counts.join(QStringLiteral("; ")),
                                                       limitText(now.limit), why) +
                          kept;
        return verdict;
    }
    verdict.message =
        (record.entries.size() == 1 && !undo
             ? Texts::pendingAmbiguous.arg(
                   change,
                   Texts::countOfIdenticalEntries.of(now.identical.empty() ? -1 : now.identical.front()),
                   number(record.entries.front().before), limitText(now.limit), number(record.limitBefore),
                   number(record.limitAfter))
             : Texts::pendingAmbiguousMany.arg(change, counts.join(QStringLiteral("; ")),
                                               limitText(now.limit), number(record.limitBefore),
                                               number(record.limitAfter))) +
        kept;
    return verdict;
}
