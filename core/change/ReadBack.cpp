#include "core/change/ReadBack.h"

#include "core/Texts.h"

#include <algorithm>

namespace {

QString number(std::int64_t value)
{
    return QString::number(value);
}

QStringList remoteFiles(const QList<FetchEntry>& entries)
{
    QStringList names;
    for (const FetchEntry& entry : entries)
        names << entry.remoteFile;
    return names;
}

} // namespace

ReadBackVerdict judgeReadBack(const ReadBackFacts& facts, const QString& reason)
{
    ReadBackVerdict verdict;
    // What the server shows decides, table by table. A value the server stored altered no longer compares
    // equal, so it counts as kept where it may have been.
    QList<FetchEntry> stayed;
    std::int64_t identicalNow = 0;
    std::int64_t identicalBefore = 0;
    bool counted = false;
    for (const ReadBackFacts::Counted& entry : facts.counted) {
        const bool moved = entry.now != entry.before;
        if (moved || entry.alteredMayStay)
            stayed << entry.entry;
        identicalNow = entry.now;
        identicalBefore = entry.before;
        counted = counted || moved;
    }
    // What stayed, entry by entry in the change's order, and the limit as the server holds it: what an
    // undo of this change may take back.
    std::vector<std::int64_t> staying;
    for (const ReadBackFacts::Counted& entry : facts.counted) {
        const std::int64_t moved = std::abs(entry.now - entry.before);
        staying.push_back(entry.alteredMayStay ? entry.times : std::min(moved, entry.times));
    }
    for (const FetchEntry& entry : facts.entries) {
        const auto at = std::find_if(facts.counted.begin(), facts.counted.end(),
                                     [&](const auto& each) { return each.entry == entry; });
        std::int64_t& left = staying[static_cast<std::size_t>(at - facts.counted.begin())];
        verdict.entryStayed << (left > 0);
        left = std::max<std::int64_t>(0, left - 1);
    }
    verdict.limitLeft = facts.limitNow;
    const bool limitSet = facts.limitNow == facts.limitAfter;
    const bool limitChanged = facts.limitNow != facts.limitBefore || facts.limitAlteredMayStay;
    const QString limitNow = facts.limitNow ? number(*facts.limitNow) : Texts::noValue;
    if (stayed.isEmpty() && !limitChanged) {
        verdict.outcome = Outcome::Failed;
        verdict.message = Texts::nothingStayed.arg(reason);
        return verdict;
    }
    verdict.outcome = Outcome::PartlyWritten;
    QString& message = verdict.message;
    const std::size_t distinctEntries = facts.counted.size();
    const bool whole = stayed.size() == static_cast<qsizetype>(distinctEntries);
    if (whole && limitSet) {
        message = Texts::bothStayed.arg(reason);
    } else if (facts.action == Action::Undo) {
        const QString restored = number(facts.limitAfter);
        message = !stayed.isEmpty() && !limitChanged ? Texts::undoEntriesGoneLimitKept.arg(limitNow, reason)
                  : !stayed.isEmpty() ? Texts::undoEntriesGoneLimitOther.arg(restored, limitNow, reason)
                                      : Texts::undoLimitBackEntriesKept.arg(limitNow, reason);
    } else if (distinctEntries > 1) {
        const QString ofAll = Texts::entriesOf.arg(number(stayed.size()), number(distinctEntries),
                                                   remoteFiles(stayed).join(QStringLiteral(", ")));
        message = !stayed.isEmpty() && !limitChanged ? Texts::someEntriesStayed.arg(ofAll, reason)
                  : !stayed.isEmpty()
                      ? Texts::someEntriesStayedLimitOther.arg(ofAll, limitNow, reason)
                      : Texts::limitStayedNoEntries.arg(limitNow, number(distinctEntries), reason);
    } else {
        // Where identical entries were there before, "the entry" cannot be pointed at: the counts are named.
        const bool amongOthers = identicalBefore > 0;
        const QString equalNow = Texts::countOfIdentical.of(identicalNow);
        const QString equalBefore = number(identicalBefore);
        if (!stayed.isEmpty() && !limitChanged)
            message = amongOthers && counted ? Texts::entryStayedAmong.arg(equalNow, equalBefore, reason)
                                             : Texts::entryStayed.arg(reason);
        else if (!stayed.isEmpty())
            message = amongOthers && counted
                          ? Texts::entryStayedAmongLimitOther.arg(equalNow, equalBefore, limitNow, reason)
                          : Texts::entryStayedLimitOther.arg(limitNow, reason);
        else
            message = amongOthers ? Texts::limitStayedAmong.arg(limitNow, equalNow, reason)
                                  : Texts::limitStayed.arg(limitNow, reason);
    }
    return verdict;
}
