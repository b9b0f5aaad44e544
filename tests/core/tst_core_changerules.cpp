#include "core/Publication.h"
#include "core/change/ChangeShapes.h"
#include "core/change/HazardRules.h"
#include "core/change/ReadBack.h"

#include <QTest>

#include <limits>
#include <vector>

namespace {

FetchEntry entry(const QString& remoteFile, std::int32_t version = 1205)
{
    return {applicationId, QStringLiteral("R"), QStringLiteral(".\\"), remoteFile, version, 3};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<EntryOnServer>)
Q_DECLARE_METATYPE(ReadBackFacts)

// What a change meets before it is sent: functions over the facts a change reads, called here without a
// server.
class ChangeRulesTest : public QObject {
    Q_OBJECT

private slots:
    void distinctEntriesKeepTheirFirstOrder();
    void hazardsAreNamedAsTheyAreFound_data();
    void hazardsAreNamedAsTheyAreFound();

    void journalLineSaysWhatStayedOfAPartlyWrittenChange();
    void logRowAndJournalLineCarryTheSameChange();
    void recordInFlightCountsEachDistinctEntry();
    void settledLineIsTheLostChangesOwn();

    void readBackNamesWhatStayed_data();
    void readBackNamesWhatStayed();
};

void ChangeRulesTest::distinctEntriesKeepTheirFirstOrder()
{
    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    const FetchEntry b = entry(QStringLiteral("B.xfs"));
    const FetchEntry olderA = entry(QStringLiteral("A.xfs"), 1204); // another version: another entry
    const auto counted = distinct({b, a, b, olderA, b});
    QCOMPARE(counted.size(), std::size_t(3));
    QCOMPARE(counted[0].first, b);
    QCOMPARE(counted[0].second, 3);
    QCOMPARE(counted[1].first, a);
    QCOMPARE(counted[1].second, 1);
    QCOMPARE(counted[2].first, olderA);
    QCOMPARE(counted[2].second, 1);
    QVERIFY(distinct({}).empty());
}

void ChangeRulesTest::hazardsAreNamedAsTheyAreFound_data()
{
    QTest::addColumn<std::vector<EntryOnServer>>("entries");
    QTest::addColumn<int>("limitBefore");
    QTest::addColumn<int>("limitAfter");
    QTest::addColumn<bool>("duplicateEntry");
    QTest::addColumn<bool>("lowerLimit");
    QTest::addColumn<QStringList>("named");

    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    const FetchEntry b = entry(QStringLiteral("B.xfs"));
    const int noRow =
        std::numeric_limits<std::int32_t>::min(); // what a preview without the limit's row passes
    QTest::newRow("a new entry, the limit raised")
        << std::vector<EntryOnServer>{{a, 1, 0}} << 1204 << 1205 << false << false << QStringList();
    QTest::newRow("the limit kept") << std::vector<EntryOnServer>{{a, 1, 0}} << 1205 << 1205 << false << false
                                    << QStringList();
    QTest::newRow("no limit row") << std::vector<EntryOnServer>{{a, 1, 0}} << noRow << noRow << false << false
                                  << QStringList();
    QTest::newRow("one equal on the server")
        << std::vector<EntryOnServer>{{a, 1, 1}} << 1204 << 1205 << true << false
        << QStringList{QStringLiteral("la entrada \"A.xfs\" ya está en velkarisfile (hay 1 igual)")};
    QTest::newRow("three equal on the server")
        << std::vector<EntryOnServer>{{a, 1, 3}} << 1204 << 1205 << true << false
        << QStringList{QStringLiteral("la entrada \"A.xfs\" ya está en velkarisfile (hay 3 iguales)")};
    QTest::newRow("named twice in a release")
        << std::vector<EntryOnServer>{{b, 1, 0}, {a, 2, 0}} << 1204 << 1205 << true << false
        << QStringList{QStringLiteral("la entrada \"A.xfs\" aparece 2 veces en la publicación")};
    QTest::newRow("named twice, and on the server")
        << std::vector<EntryOnServer>{{a, 2, 1}} << 1204 << 1205 << true << false
        << QStringList{QStringLiteral("la entrada \"A.xfs\" ya está en velkarisfile (hay 1 igual)"),
                       QStringLiteral("la entrada \"A.xfs\" aparece 2 veces en la publicación")};
    QTest::newRow("a lower limit") << std::vector<EntryOnServer>{{a, 1, 0}} << 1207 << 1206 << false << true
                                   << QStringList{QStringLiteral(
                                          "el nuevo VersionLimit es menor que el actual (1207 → 1206)")};
    QTest::newRow("every hazard, in the entries' order, the limit last")
        << std::vector<EntryOnServer>{{b, 1, 2}, {a, 1, 1}} << 1207 << 1206 << true << true
        << QStringList{QStringLiteral("la entrada \"B.xfs\" ya está en velkarisfile (hay 2 iguales)"),
                       QStringLiteral("la entrada \"A.xfs\" ya está en velkarisfile (hay 1 igual)"),
                       QStringLiteral("el nuevo VersionLimit es menor que el actual (1207 → 1206)")};
    QTest::newRow("the lowest limit of all")
        << std::vector<EntryOnServer>{{a, 1, 0}} << noRow + 1 << noRow << false << true
        << QStringList{
               QStringLiteral("el nuevo VersionLimit es menor que el actual (-2147483647 → -2147483648)")};
}

void ChangeRulesTest::hazardsAreNamedAsTheyAreFound()
{
    QFETCH(std::vector<EntryOnServer>, entries);
    QFETCH(int, limitBefore);
    QFETCH(int, limitAfter);
    QFETCH(bool, duplicateEntry);
    QFETCH(bool, lowerLimit);
    QFETCH(QStringList, named);

    const HazardsFound found = hazardsOf(entries, limitBefore, limitAfter);
    QCOMPARE(found.hazards.duplicateEntry, duplicateEntry);
    QCOMPARE(found.hazards.lowerLimit, lowerLimit);
    QCOMPARE(found.hazards.any(), duplicateEntry || lowerLimit);
    QCOMPARE(found.named, named);
    if (!named.isEmpty())
        QCOMPARE(found.message(QStringLiteral("db1:3306/vkrs")),
                 QStringLiteral("en db1:3306/vkrs, ") + named.join(QStringLiteral("; ")));
    // Allowed exactly by the hazards found, and refused without one of them.
    QVERIFY(found.hazards.allowedBy(found.hazards));
    QCOMPARE(found.hazards.allowedBy({false, true}), !duplicateEntry);
    QCOMPARE(found.hazards.allowedBy({true, false}), !lowerLimit);
}

namespace {

const ChangeOrigin origin{QStringLiteral("ana"),          QStringLiteral("ops1"),
                          QStringLiteral("command line"), QStringLiteral("db1:3306/vkrs"),
                          QStringLiteral("uuid-1"),       QStringLiteral("vkop")};

const QDateTime sentAt = QDateTime::fromString(QStringLiteral("2026-12-15T10:08:43.120Z"), Qt::ISODateWithMs);

Change release(const QList<FetchEntry>& entries)
{
    Change change;
    change.action = Action::Release;
    change.entries = entries;
    change.limitAfter = 1206;
    change.changeId = QStringLiteral("c1");
    change.downloadCheck = DownloadCheckState::Passed;
    return change;
}

} // namespace

void ChangeRulesTest::journalLineSaysWhatStayedOfAPartlyWrittenChange()
{
    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    const FetchEntry b = entry(QStringLiteral("B.xfs"));
    ChangeResult result;
    result.limitBefore = 1205;
    result.listAfter = ListState{3, 42};
    result.message = QStringLiteral("se quedó una parte");
    result.entryStayed = {true, false};
    result.limitLeft = 1205;

    result.outcome = Outcome::PartlyWritten;
    const JournalRecord partly = journalRecordOf(release({a, b}), origin, sentAt, result);
    QCOMPARE(partly.time, sentAt);
    QCOMPARE(partly.user, origin.user);
    QCOMPARE(partly.machine, origin.machine);
    QCOMPARE(partly.frontEnd, origin.frontEnd);
    QCOMPARE(partly.server, origin.server);
    QCOMPARE(partly.serverIdentity, origin.serverIdentity);
    QCOMPARE(partly.account, origin.account);
    QCOMPARE(partly.action, Action::Release);
    QCOMPARE(partly.entries, (QList<FetchEntry>{a, b}));
    QCOMPARE(partly.outcome, Outcome::PartlyWritten);
    QCOMPARE(partly.message, result.message);
    QCOMPARE(partly.limitBefore, std::optional<std::int32_t>(1205));
    QCOMPARE(partly.limitAfter, 1205); // as the server was left, not as sent
    QCOMPARE(partly.entryStayed, (QList<bool>{true, false}));
    QCOMPARE(partly.downloadCheck, DownloadCheckState::Passed);
    QCOMPARE(partly.changeId, QStringLiteral("c1"));

    // A change that went through whole, or failed, says nothing of what stayed: it all did, or none.
    for (const Outcome outcome : {Outcome::Applied, Outcome::Failed, Outcome::Unknown}) {
        result.outcome = outcome;
        const JournalRecord line = journalRecordOf(release({a, b}), origin, sentAt, result);
        QCOMPARE(line.outcome, outcome);
        QCOMPARE(line.limitAfter, 1206);
        QVERIFY(line.entryStayed.isEmpty());
    }
}

void ChangeRulesTest::logRowAndJournalLineCarryTheSameChange()
{
    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    const FetchEntry b = entry(QStringLiteral("B.xfs"));
    for (const Outcome outcome : {Outcome::Applied, Outcome::PartlyWritten}) {
        JournalRecord line = journalRecordOf(release({a, b, a}), origin, sentAt);
        line.outcome = outcome;
        line.limitBefore = 1205;
        line.listAfter = ListState{4, -7};
        line.undoesId = QStringLiteral("c0");
        if (outcome == Outcome::PartlyWritten)
            line.entryStayed = {true, false, true};
        ChangeRow row = changeRowOf(line);
        QCOMPARE(row.changeId, QStringLiteral("c1"));
        QCOMPARE(row.operatorName, origin.user);
        QCOMPARE(row.action, QStringLiteral("release"));
        QCOMPARE(row.undoes, QStringLiteral("c0"));
        QCOMPARE(row.outcome, outcome == Outcome::Applied ? QStringLiteral("published")
                                                          : QStringLiteral("partly written"));
        // What the server adds.
        row.time = sentAt.addSecs(1);
        row.account = QStringLiteral("vkop@10.0.0.5");
        const JournalRecord back = journalRecordOf(row, QStringLiteral("db2:3306/vkrs"));
        QCOMPARE(back.time, row.time);
        QCOMPARE(back.account, row.account);
        QCOMPARE(back.server, QStringLiteral("db2:3306/vkrs"));
        QCOMPARE(back.user, line.user);
        QCOMPARE(back.machine, line.machine);
        QCOMPARE(back.frontEnd, line.frontEnd);
        QCOMPARE(back.action, line.action);
        QCOMPARE(back.entries, line.entries);
        QCOMPARE(back.entryStayed, line.entryStayed);
        QCOMPARE(back.limitBefore, line.limitBefore);
        QCOMPARE(back.limitAfter, line.limitAfter);
        QCOMPARE(back.listAfter, line.listAfter);
        QCOMPARE(back.outcome, outcome);
        QCOMPARE(back.changeId, line.changeId);
        QCOMPARE(back.undoesId, line.undoesId);
    }
}

void ChangeRulesTest::recordInFlightCountsEachDistinctEntry()
{
    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    const FetchEntry b = entry(QStringLiteral("B.xfs"));
    JournalRecord line = journalRecordOf(release({a, b, a}), origin, sentAt);
    line.outcome = Outcome::Applied;
    line.limitBefore = 1205;
    line.listAfter = ListState{5, 9};

    // A change sent: its counts as read; what the journal lists follows from them.
    const PendingChange sent = pendingChangeOf(line, QStringLiteral("vkrs"), {{a, 1, 3}, {b, 0, 1}});
    QCOMPARE(sent.time, sentAt);
    QCOMPARE(sent.database, QStringLiteral("vkrs"));
    QCOMPARE(sent.server, origin.server);
    QCOMPARE(sent.serverIdentity, origin.serverIdentity);
    QCOMPARE(sent.limitBefore, 1205);
    QCOMPARE(sent.limitAfter, 1206);
    QVERIFY(!sent.owedLogRow);
    QCOMPARE(journalEntriesOf(sent), (QList<FetchEntry>{a, a, b}));
    const Change again = changeOf(sent);
    QCOMPARE(again.action, Action::Release);
    QCOMPARE(again.entries, (QList<FetchEntry>{a, a, b}));
    QCOMPARE(again.limitAfter, 1206);
    QCOMPARE(again.changeId, QStringLiteral("c1"));
    // Its file's shape: the journal's line without the counts.
    const JournalRecord shape = journalRecordOf(sent);
    QCOMPARE(shape.entries, (QList<FetchEntry>{a, b}));
    QCOMPARE(shape.limitBefore, std::optional<std::int32_t>(1205));
    QCOMPARE(shape.serverIdentity, origin.serverIdentity);
    QCOMPARE(shape.listAfter, line.listAfter);

    // An undo takes entries away: counted down.
    const PendingChange undo = pendingChangeOf(line, QStringLiteral("vkrs"), {{a, 2, 0}, {b, 4, 3}});
    QCOMPARE(journalEntriesOf(undo), (QList<FetchEntry>{a, a, b}));

    // A change whose log row is owed: each distinct entry with how often the change names it; the row whole.
    line.limitBefore.reset();
    const PendingChange owed = owedLogRowOf(line, QStringLiteral("vkrs"));
    QCOMPARE(owed.entries.size(), std::size_t(2));
    QCOMPARE(owed.entries[0].entry, a);
    QCOMPARE(owed.entries[0].after - owed.entries[0].before, 2);
    QCOMPARE(owed.entries[1].entry, b);
    QCOMPARE(owed.entries[1].after - owed.entries[1].before, 1);
    QCOMPARE(owed.limitBefore, 0);
    QVERIFY(owed.owedLogRow);
    QCOMPARE(owed.owedLogRow->changeId, line.changeId);
    QCOMPARE(owed.owedLogRow->entries, line.entries);
}

void ChangeRulesTest::settledLineIsTheLostChangesOwn()
{
    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    JournalRecord line = journalRecordOf(release({a}), origin, sentAt);
    line.limitBefore = 1205;
    line.listAfter = ListState{2, 11};
    PendingChange lost = pendingChangeOf(line, QStringLiteral("vkrs"), {{a, 0, 1}});
    lost.serverIdentity = QStringLiteral("uuid-sent-to");

    ChangeOrigin now = origin;
    now.frontEnd = QStringLiteral("window");
    LostChangeVerdict verdict{Outcome::Applied, QStringLiteral("sí quedó guardada"), ListState{2, 12}};
    JournalRecord settled = settledRecordOf(lost, now, verdict);
    QCOMPARE(settled.settles, sentAt);
    QVERIFY(settled.time != sentAt);
    QCOMPARE(settled.changeTime(), sentAt);
    QCOMPARE(settled.frontEnd, QStringLiteral("window"));
    QCOMPARE(settled.serverIdentity, QStringLiteral("uuid-sent-to"));
    QCOMPARE(settled.outcome, Outcome::Applied);
    QCOMPARE(settled.message, verdict.message);
    QCOMPARE(settled.limitBefore, std::optional<std::int32_t>(1205));
    QCOMPARE(settled.limitAfter, 1206);
    QCOMPARE(settled.entries, QList<FetchEntry>{a});
    QCOMPARE(settled.listAfter, verdict.listAfter); // as read now
    verdict.listAfter.reset();
    QCOMPARE(settledRecordOf(lost, now, verdict).listAfter, lost.listAfter); // as the record kept it
    for (const Outcome outcome : {Outcome::Failed, Outcome::Unknown}) {
        verdict.outcome = outcome;
        QVERIFY(!settledRecordOf(lost, now, verdict).listAfter);
    }
}

namespace {

// A change that failed after its first write: its entries (each as often as named), its limits, and what the
// server held of each before it; the read-back's figures are set by each case.
ReadBackFacts sent(Action action, const QList<FetchEntry>& entries, std::int32_t limitBefore,
                   std::int32_t limitAfter, std::int64_t before = 0)
{
    ReadBackFacts facts;
    facts.action = action;
    facts.entries = entries;
    for (const auto& [entry, times] : distinct(entries))
        facts.counted.push_back({entry, times, before, before, false});
    facts.limitBefore = limitBefore;
    facts.limitNow = limitBefore;
    facts.limitAfter = limitAfter;
    return facts;
}

ReadBackFacts now(ReadBackFacts facts, const std::vector<std::int64_t>& identical,
                  std::optional<std::int32_t> limit)
{
    for (std::size_t index = 0; index < identical.size(); ++index)
        facts.counted[index].now = identical[index];
    facts.limitNow = limit;
    return facts;
}

} // namespace

void ChangeRulesTest::readBackNamesWhatStayed_data()
{
    QTest::addColumn<ReadBackFacts>("facts");
    QTest::addColumn<int>("outcome"); // Outcome
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<bool>>("entryStayed");

    const QString reason = QStringLiteral("se perdió la conexión");
    const FetchEntry a = entry(QStringLiteral("A.xfs"));
    const FetchEntry b = entry(QStringLiteral("B.xfs"));
    const int failed = static_cast<int>(Outcome::Failed);
    const int partly = static_cast<int>(Outcome::PartlyWritten);
    const ReadBackFacts publish = sent(Action::Publish, {a}, 1204, 1205);
    const ReadBackFacts release = sent(Action::Release, {a, b}, 1205, 1206);
    const ReadBackFacts undo = sent(Action::Undo, {a}, 1205, 1204, 1);

    QTest::newRow("publish: nothing stayed")
        << now(publish, {0}, 1204) << failed
        << QStringLiteral("se perdió la conexión; se comprobó en el servidor que no quedó nada escrito.")
        << QList<bool>{false};
    QTest::newRow("publish: both stayed")
        << now(publish, {1}, 1205) << partly
        << QStringLiteral(
               "la entrada y el nuevo VersionLimit quedaron escritos, aunque el servidor informó: ") +
               reason
        << QList<bool>{true};
    QTest::newRow("publish: the entry, the limit as it was")
        << now(publish, {1}, 1204) << partly
        << QStringLiteral("la entrada quedó escrita en velkarisfile, pero VersionLimit no cambió: ") + reason
        << QList<bool>{true};
    QTest::newRow("publish: the entry, the limit another's")
        << now(publish, {1}, 1300) << partly
        << QStringLiteral("la entrada quedó escrita en velkarisfile, pero VersionLimit no tomó el valor "
                          "publicado (ahora vale 1300): ") +
               reason
        << QList<bool>{true};
    QTest::newRow("publish: the limit only")
        << now(publish, {0}, 1205) << partly
        << QStringLiteral("VersionLimit cambió (ahora vale 1205), pero la entrada no quedó escrita en "
                          "velkarisfile: ") +
               reason
        << QList<bool>{false};
    QTest::newRow("publish: the limit's row gone")
        << now(publish, {0}, std::nullopt) << partly
        << QStringLiteral("VersionLimit cambió (ahora vale (sin fila)), pero la entrada no quedó escrita en "
                          "velkarisfile: ") +
               reason
        << QList<bool>{false};

    const ReadBackFacts amongTwo = sent(Action::Publish, {a}, 1204, 1205, 2);
    QTest::newRow("among equal ones: one more, the limit as it was")
        << now(amongTwo, {3}, 1204) << partly
        << QStringLiteral(
               "quedó escrita en velkarisfile una entrada más como esta (hay 3 iguales; antes había "
               "2), pero VersionLimit no cambió: ") +
               reason
        << QList<bool>{true};
    QTest::newRow("among equal ones: one more, the limit another's")
        << now(amongTwo, {3}, 1300) << partly
        << QStringLiteral(
               "quedó escrita en velkarisfile una entrada más como esta (hay 3 iguales; antes había "
               "2), pero VersionLimit no tomó el valor publicado (ahora vale 1300): ") +
               reason
        << QList<bool>{true};
    const ReadBackFacts amongOne = sent(Action::Publish, {a}, 1204, 1205, 1);
    QTest::newRow("among equal ones: the limit only")
        << now(amongOne, {1}, 1205) << partly
        << QStringLiteral(
               "VersionLimit cambió (ahora vale 1205), pero no quedó escrita ninguna entrada más en "
               "velkarisfile (hay 1 igual, como antes): ") +
               reason
        << QList<bool>{false};
    QTest::newRow("among equal ones: nothing stayed")
        << now(amongOne, {1}, 1204) << failed
        << QStringLiteral("se perdió la conexión; se comprobó en el servidor que no quedó nada escrito.")
        << QList<bool>{false};

    // A value the server stored altered compares equal to nothing: where it may have stayed, it counts as
    // kept.
    ReadBackFacts altered = now(publish, {0}, 1204);
    altered.counted[0].alteredMayStay = true;
    QTest::newRow("an entry stored altered that may have stayed")
        << altered << partly
        << QStringLiteral("la entrada quedó escrita en velkarisfile, pero VersionLimit no cambió: ") + reason
        << QList<bool>{true};
    ReadBackFacts alteredLimit = now(publish, {0}, 1204);
    alteredLimit.limitAlteredMayStay = true;
    QTest::newRow("a limit stored altered that may have stayed")
        << alteredLimit << partly
        << QStringLiteral("VersionLimit cambió (ahora vale 1204), pero la entrada no quedó escrita en "
                          "velkarisfile: ") +
               reason
        << QList<bool>{false};

    QTest::newRow("release: both stayed")
        << now(release, {1, 1}, 1206) << partly
        << QStringLiteral(
               "la entrada y el nuevo VersionLimit quedaron escritos, aunque el servidor informó: ") +
               reason
        << QList<bool>{true, true};
    QTest::newRow("release: one entry of two, the limit as it was")
        << now(release, {1, 0}, 1205) << partly
        << QStringLiteral(
               "quedaron escritas en velkarisfile 1 de sus 2 entradas (A.xfs), pero VersionLimit no "
               "cambió: ") +
               reason
        << QList<bool>{true, false};
    QTest::newRow("release: every entry, the limit another's")
        << now(release, {1, 1}, 1300) << partly
        << QStringLiteral("quedaron escritas en velkarisfile 2 de sus 2 entradas (A.xfs, B.xfs), pero "
                          "VersionLimit no tomó el valor publicado (ahora vale 1300): ") +
               reason
        << QList<bool>{true, true};
    QTest::newRow("release: the limit only")
        << now(release, {0, 0}, 1206) << partly
        << QStringLiteral("VersionLimit cambió (ahora vale 1206), pero no quedó escrita ninguna de las 2 "
                          "entradas en velkarisfile: ") +
               reason
        << QList<bool>{false, false};
    // A release naming A twice, of which one stayed: the first naming is the one that stayed.
    QTest::newRow("release: an entry named twice, once stayed")
        << now(sent(Action::Release, {a, b, a}, 1205, 1206), {1, 0}, 1205) << partly
        << QStringLiteral(
               "quedaron escritas en velkarisfile 1 de sus 2 entradas (A.xfs), pero VersionLimit no "
               "cambió: ") +
               reason
        << QList<bool>{true, false, false};

    QTest::newRow("undo: the entry gone, the limit as it was")
        << now(undo, {0}, 1205) << partly
        << QStringLiteral("se borró de velkarisfile lo publicado, pero VersionLimit no volvió atrás (vale "
                          "1205): ") +
               reason
        << QList<bool>{true};
    QTest::newRow("undo: the entry gone, the limit another's")
        << now(undo, {0}, 1300) << partly
        << QStringLiteral(
               "se borró de velkarisfile lo publicado, pero VersionLimit no volvió a 1204 (ahora vale "
               "1300): ") +
               reason
        << QList<bool>{true};
    QTest::newRow("undo: the limit back, the entry kept")
        << now(undo, {1}, 1204) << partly
        << QStringLiteral(
               "VersionLimit cambió (ahora vale 1204), pero lo publicado sigue en velkarisfile: ") +
               reason
        << QList<bool>{false};
    QTest::newRow("undo: both taken back")
        << now(undo, {0}, 1204) << partly
        << QStringLiteral(
               "la entrada y el nuevo VersionLimit quedaron escritos, aunque el servidor informó: ") +
               reason
        << QList<bool>{true};
    QTest::newRow("undo: nothing taken back")
        << now(undo, {1}, 1205) << failed
        << QStringLiteral("se perdió la conexión; se comprobó en el servidor que no quedó nada escrito.")
        << QList<bool>{false};
}

void ChangeRulesTest::readBackNamesWhatStayed()
{
    QFETCH(ReadBackFacts, facts);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QList<bool>, entryStayed);

    const ReadBackVerdict verdict = judgeReadBack(facts, QStringLiteral("se perdió la conexión"));
    QCOMPARE(static_cast<int>(verdict.outcome), outcome);
    QCOMPARE(verdict.message, message);
    QCOMPARE(verdict.entryStayed, entryStayed);
    QCOMPARE(verdict.limitLeft, facts.limitNow);
}

QTEST_APPLESS_MAIN(ChangeRulesTest)
#include "tst_core_changerules.moc"
