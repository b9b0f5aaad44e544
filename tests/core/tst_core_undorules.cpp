#include "core/Publication.h"
#include "core/change/ListDigest.h"
#include "core/change/LostChange.h"
#include "core/change/UndoRules.h"
#include "store/ServerIdentity.h"

#include <QTest>
#include <QTimeZone>

#include <optional>
#include <string>
#include <vector>

namespace {

const QString server = QStringLiteral("127.0.0.1:3306/vkrs");

FetchEntry entry(const QString& remoteFile, std::int32_t version = 1205, std::int32_t size = 3)
{
    return {applicationId, QStringLiteral("R"), QStringLiteral(".\\"), remoteFile, version, size};
}

QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 12, 15), QTime(10, minute), QTimeZone::utc());
}

// A list state recorded by this guard, as a change would leave it.
ListState rowDigest(std::int64_t count)
{
    ListReading reading(applicationId);
    std::vector<FetchEntry> entries;
    for (std::int64_t index = 0; index < count; ++index)
        entries.push_back(entry(QStringLiteral("e%1.xfs").arg(index)));
    return reading.with(entries, {});
}

// A publish (or release) that went through, as the journal or the team's log records it.
JournalRecord change(const QString& id, int minute, const QList<FetchEntry>& entries, std::int32_t before,
                     std::int32_t after)
{
    JournalRecord record;
    record.time = at(minute);
    record.user = QStringLiteral("ana");
    record.machine = QStringLiteral("ops1");
    record.frontEnd = QStringLiteral("command line");
    record.server = server;
    record.action = entries.size() > 1 ? Action::Release : Action::Publish;
    record.entries = entries;
    record.limitBefore = before;
    record.limitAfter = after;
    record.outcome = Outcome::Applied;
    record.listAfter = rowDigest(entries.size() + 1);
    record.changeId = id;
    return record;
}

// An undo of it that went through; its own time is another clock's (the server's, in the log).
JournalRecord undoOf(const JournalRecord& taken, const QString& id, int minute)
{
    JournalRecord undo = change(id, minute, taken.entries, taken.limitAfter, *taken.limitBefore);
    undo.action = Action::Undo;
    undo.undoesId = taken.changeId;
    undo.undoes = at(minute - 30); // not the change's time: matched by id
    return undo;
}

} // namespace

Q_DECLARE_METATYPE(JournalRecord)
Q_DECLARE_METATYPE(ListState)
Q_DECLARE_METATYPE(UndoFacts)
Q_DECLARE_METATYPE(std::optional<std::int32_t>)
using Variables = QHash<QString, QString>;

// Undo's rules, the guard's digest, a lost change's verdict and what a server says of itself: functions over
// facts, called here without a server.
class UndoRulesTest : public QObject {
    Q_OBJECT

private slots:
    void undoSequences_data();
    void undoSequences();
    void planRefusesWhatCannotBeTakenBack_data();
    void planRefusesWhatCannotBeTakenBack();
    void partlyWrittenChangeLeavesOnlyWhatStayed();
    void guardNamesWhatDiffers_data();
    void guardNamesWhatDiffers();

    void differentRowsNeverShareADigest_data();
    void differentRowsNeverShareADigest();
    void digestIsTheSameOnEveryMachineAndVersion();
    void digestOfWhatAChangeLeavesIsTheDigestOfTheListRead();
    void equalEntriesAreCountedByteForByte();
    void earlierVersionsDigestIsNeverTrusted();

    void lostChangeVerdicts_data();
    void lostChangeVerdicts();

    void serverIsKnownByWhatItSaysOfItself_data();
    void serverIsKnownByWhatItSaysOfItself();
};

void UndoRulesTest::undoSequences_data()
{
    // This machine's journal, oldest first, and which change a plain undo then takes (its id; empty: none).
    QTest::addColumn<QList<JournalRecord>>("journal");
    QTest::addColumn<QString>("taken");

    const JournalRecord x = change(QStringLiteral("x"), 1, {entry(QStringLiteral("x.xfs"))}, 1204, 1205);
    const JournalRecord y = change(QStringLiteral("y"), 2, {entry(QStringLiteral("y.xfs"))}, 1205, 1206);
    QTest::newRow("the newest first") << QList<JournalRecord>{x, y} << "y";
    QTest::newRow("undo then undo") << QList<JournalRecord>{x, y, undoOf(y, QStringLiteral("u1"), 3)} << "x";
    QTest::newRow("undo then undo then undo")
        << QList<JournalRecord>{x, y, undoOf(y, QStringLiteral("u1"), 3), undoOf(x, QStringLiteral("u2"), 4)}
        << "";
    // Taken back by id (undo --change), the undo's line naming the change at the server's time: known by id.
    JournalRecord byId = undoOf(y, QStringLiteral("u1"), 3);
    byId.undoes = at(59);
    QTest::newRow("by id, then plain") << QList<JournalRecord>{x, y, byId} << "x";
    // A line of an earlier version has no ids: its undo names the change by its time.
    JournalRecord oldX = x;
    oldX.changeId.clear();
    JournalRecord oldUndo = undoOf(x, QString(), 3);
    oldUndo.undoesId.clear();
    oldUndo.undoes = oldX.time;
    QTest::newRow("an earlier version's lines, undone by time") << QList<JournalRecord>{oldX, oldUndo} << "";
    // An undo that failed took nothing back.
    JournalRecord failedUndo = undoOf(y, QStringLiteral("u1"), 3);
    failedUndo.outcome = Outcome::Failed;
    QTest::newRow("an undo that failed") << QList<JournalRecord>{x, y, failedUndo} << "y";
    // Another server's changes are its own history.
    JournalRecord elsewhere = y;
    elsewhere.server = QStringLiteral("127.0.0.1:3307/vkrs");
    QTest::newRow("another server's change") << QList<JournalRecord>{x, elsewhere} << "x";
    JournalRecord failed = y;
    failed.outcome = Outcome::Failed;
    QTest::newRow("a change that failed") << QList<JournalRecord>{x, failed} << "x";
}

void UndoRulesTest::undoSequences()
{
    QFETCH(QList<JournalRecord>, journal);
    QFETCH(QString, taken);
    QString chosen;
    for (const UndoFacts& facts : journalChanges(journal, server, {})) {
        if (!facts.undos.isEmpty())
            continue; // undone: never again, and in no one's way
        const UndoPlan plan = planUndo(facts, server);
        QVERIFY2(plan.undo, qPrintable(plan.refusal));
        chosen = plan.undo->undoesId;
        break;
    }
    QCOMPARE(chosen, taken);
}

void UndoRulesTest::planRefusesWhatCannotBeTakenBack_data()
{
    QTest::addColumn<UndoFacts>("facts");
    QTest::addColumn<QString>("refusal"); // how it starts; empty: it goes

    const JournalRecord x = change(QStringLiteral("x"), 1, {entry(QStringLiteral("x.xfs"))}, 1204, 1205);
    QTest::newRow("nothing after it") << UndoFacts{x, {}, std::nullopt} << QString();
    // Undone, then put back by hand: still undone once, and never again.
    QTest::newRow("undone already")
        << UndoFacts{x, {undoOf(x, QStringLiteral("u"), 5)}, std::nullopt}
        << "no se deshizo nada: ese cambio ya se deshizo (ana en ops1 (línea de comandos, cuenta (sin "
           "fila)), "
           "2026-12-15 10:05:00 UTC: deshizo \"x.xfs\", VersionLimit 1205 → 1204 (cambio u)), y un cambio se "
           "deshace una sola vez.";
    const JournalRecord later =
        change(QStringLiteral("c"), 9, {entry(QStringLiteral("sound.xfs"))}, 1205, 1205);
    QTest::newRow("a later change stands") << UndoFacts{x, {}, later}
                                           << "no se deshizo nada: en 127.0.0.1:3306/vkrs vino después otro "
                                              "cambio que sigue en pie: ana en ops1 "
                                              "(línea de comandos, cuenta (sin fila)), 2026-12-15 10:09:00 "
                                              "UTC: \"sound.xfs\", VersionLimit 1205 → "
                                              "1205 (cambio c).";
    JournalRecord undo = undoOf(x, QStringLiteral("u"), 5);
    QTest::newRow("an undo") << UndoFacts{undo, {}, std::nullopt} << "ese cambio es una anulación";
    JournalRecord noList = x;
    noList.listAfter.reset();
    QTest::newRow("no recorded list")
        << UndoFacts{noList, {}, std::nullopt}
        << "no se deshizo nada: el historial no guarda cómo dejó ese cambio la lista";
    JournalRecord olderDigest = x;
    olderDigest.listAfter = ListState{2, 123456789};
    QTest::newRow("an earlier version's digest")
        << UndoFacts{olderDigest, {}, std::nullopt}
        << "no se deshizo nada: ese cambio se hizo con una versión anterior, cuyo resumen";
    JournalRecord noLimit = x;
    noLimit.limitBefore.reset();
    QTest::newRow("no limit before") << UndoFacts{noLimit, {}, std::nullopt}
                                     << "la última publicación (2026-12-15T10:01:00Z) no se puede deshacer";
    JournalRecord partUnknown = change(
        QStringLiteral("r"), 1, {entry(QStringLiteral("a.xfs")), entry(QStringLiteral("b.xfs"))}, 1204, 1205);
    partUnknown.outcome = Outcome::PartlyWritten;
    QTest::newRow("written in part, by an earlier version")
        << UndoFacts{partUnknown, {}, std::nullopt}
        << "no se deshizo nada: ese cambio quedó escrito solo en parte, y el historial no dice qué parte";
    JournalRecord nothingLeft = partUnknown;
    nothingLeft.entryStayed = {false, false};
    nothingLeft.limitAfter = 1204;
    QTest::newRow("written in part, and nothing stayed")
        << UndoFacts{nothingLeft, {}, std::nullopt}
        << "no se deshizo nada: ese cambio no dejó nada en el servidor que deshacer.";
}

void UndoRulesTest::planRefusesWhatCannotBeTakenBack()
{
    QFETCH(UndoFacts, facts);
    QFETCH(QString, refusal);
    const UndoPlan plan = planUndo(facts, server);
    if (refusal.isEmpty()) {
        QVERIFY2(plan.undo, qPrintable(plan.refusal));
        QCOMPARE(plan.undo->entries, facts.change.entries);
        QCOMPARE(plan.undo->limitAfter, *facts.change.limitBefore);
        QCOMPARE(plan.undo->requiredLimit, std::optional<std::int32_t>(facts.change.limitAfter));
        QCOMPARE(plan.undo->requiredList, facts.change.listAfter);
        QCOMPARE(plan.undo->undoesId, facts.change.changeId);
        return;
    }
    QVERIFY(!plan.undo);
    QVERIFY2(plan.refusal.startsWith(refusal), qPrintable(plan.refusal));
}

void UndoRulesTest::partlyWrittenChangeLeavesOnlyWhatStayed()
{
    // A release of E1 and E2 whose E2 was refused: E1 stayed, the limit did not move. Its undo takes back E1
    // and leaves the limit, and an E2 listed before the release stays.
    JournalRecord release =
        change(QStringLiteral("r"), 1, {entry(QStringLiteral("e1.xfs")), entry(QStringLiteral("e2.xfs"))},
               1204, 1204);
    release.outcome = Outcome::PartlyWritten;
    release.entryStayed = {true, false};
    const UndoPlan plan = planUndo({release, {}, std::nullopt}, server);
    QVERIFY2(plan.undo, qPrintable(plan.refusal));
    QCOMPARE(plan.undo->entries, (QList<FetchEntry>{entry(QStringLiteral("e1.xfs"))}));
    QCOMPARE(plan.undo->limitAfter, 1204);
    QCOMPARE(plan.undo->requiredLimit, std::optional<std::int32_t>(1204));

    // The same once the limit did move: it goes back.
    release.limitAfter = 1205;
    release.entryStayed = {true, true};
    const UndoPlan whole = planUndo({release, {}, std::nullopt}, server);
    QVERIFY(whole.undo);
    QCOMPARE(whole.undo->entries.size(), 2);
    QCOMPARE(whole.undo->requiredLimit, std::optional<std::int32_t>(1205));
    QCOMPARE(whole.undo->limitAfter, 1204);
}

void UndoRulesTest::guardNamesWhatDiffers_data()
{
    QTest::addColumn<std::optional<std::int32_t>>("limit");
    QTest::addColumn<ListState>("list");
    QTest::addColumn<bool>("entryMissing");
    QTest::addColumn<QString>("difference"); // empty: the undo may go

    const ListState left = rowDigest(2);
    QTest::newRow("as it left them") << std::optional<std::int32_t>(1205) << left << false << QString();
    QTest::newRow("the limit moved") << std::optional<std::int32_t>(1206) << left << false
                                     << "VersionLimit ya no es 1205 sino 1206";
    QTest::newRow("no row for the limit")
        << std::optional<std::int32_t>() << left << false << "VersionLimit ya no es 1205 sino (sin fila)";
    QTest::newRow("one entry more")
        << std::optional<std::int32_t>(1205) << rowDigest(3) << false
        << "la aplicación 701 tiene ahora 3 entradas en velkarisfile, y el cambio las "
           "dejó en 2";
    QTest::newRow("its entry gone, another in its place")
        << std::optional<std::int32_t>(1205) << ListState{2, left.digest ^ 2} << true
        << "alguna de sus entradas ya no está en velkarisfile";
    QTest::newRow("an entry changed")
        << std::optional<std::int32_t>(1205) << ListState{2, left.digest ^ 2} << false
        << "las 2 entradas de la aplicación 701 en velkarisfile ya no son las que "
           "dejó el cambio";
}

void UndoRulesTest::guardNamesWhatDiffers()
{
    QFETCH(std::optional<std::int32_t>, limit);
    QFETCH(ListState, list);
    QFETCH(bool, entryMissing);
    QFETCH(QString, difference);
    const JournalRecord x = change(QStringLiteral("x"), 1, {entry(QStringLiteral("x.xfs"))}, 1204, 1205);
    JournalRecord left = x;
    left.listAfter = rowDigest(2);
    const UndoPlan plan = planUndo({left, {}, std::nullopt}, server);
    QVERIFY(plan.undo);
    const QString said = undoGuard(*plan.undo, {limit, list, entryMissing}, server);
    if (difference.isEmpty()) {
        QCOMPARE(said, QString());
        return;
    }
    QVERIFY2(said.startsWith(QStringLiteral("no se deshizo nada: después de ese cambio algo más cambió en "
                                            "127.0.0.1:3306/vkrs (")),
             qPrintable(said));
    QVERIFY2(said.contains(difference), qPrintable(said));
}

namespace {

// A row of the list as the server sends it: a value, or nothing for NULL.
using Value = std::optional<std::string>;
struct Row {
    std::int32_t applicationId = applicationId;
    Value verb, local, remote;
    std::optional<std::int32_t> version, size;
};

// The row as the list's statement delivers it.
std::vector<mariadb::Cell> cellsOf(const Row& row)
{
    const auto text = [](const Value& value) {
        mariadb::Cell cell;
        cell.isNull = !value;
        if (value)
            cell.text = *value;
        return cell;
    };
    const auto number = [](const std::optional<std::int32_t>& value) {
        mariadb::Cell cell;
        cell.isNull = !value;
        cell.number = value.value_or(0);
        return cell;
    };
    mariadb::Cell application;
    application.number = row.applicationId;
    return {application,      text(row.verb),      text(row.local),
            text(row.remote), number(row.version), number(row.size)};
}

std::uint64_t hashOf(const Row& row)
{
    return rowHash(cellsOf(row));
}

} // namespace

Q_DECLARE_METATYPE(Row)

void UndoRulesTest::differentRowsNeverShareADigest_data()
{
    // Two rows that earlier digests took for one: the values run together alike, or a NULL hid the rest.
    QTest::addColumn<Row>("one");
    QTest::addColumn<Row>("other");
    const Row base{applicationId, "R", ".\\", "a.xfs", 1, 10};
    Row ran = base;
    ran.version = 11;
    ran.size = 0;
    QTest::newRow("FileVersion 1, FileSize 10 against 11, 0") << base << ran;
    Row unitOne = base;
    unitOne.local = std::string(".\\\x1f"
                                "a");
    unitOne.remote = "b.xfs";
    Row unitOther = base;
    unitOther.local = ".\\";
    unitOther.remote = std::string("a\x1f"
                                   "b.xfs");
    QTest::newRow("a unit separator inside a value") << unitOne << unitOther;
    Row shifted = base;
    shifted.verb = "R.";
    shifted.local = "\\";
    QTest::newRow("a character moved from one text to the next") << base << shifted;
    Row nullVerb = base;
    nullVerb.verb.reset();
    Row nullEdited = nullVerb;
    nullEdited.size = 11;
    QTest::newRow("a row with a NULL, edited") << nullVerb << nullEdited;
    Row empty = base;
    empty.verb = "";
    QTest::newRow("NULL against an empty text") << nullVerb << empty;
    Row nullNumber = base;
    nullNumber.version.reset();
    Row zero = base;
    zero.version = 0;
    QTest::newRow("NULL against 0") << nullNumber << zero;
    Row negative = base;
    negative.size = -10;
    QTest::newRow("a sign") << base << negative;
}

void UndoRulesTest::differentRowsNeverShareADigest()
{
    QFETCH(Row, one);
    QFETCH(Row, other);
    QVERIFY(hashOf(one) != hashOf(other));
    // In a list: the count stays, the digest moves.
    ListReading before(applicationId);
    ListReading after(applicationId);
    const Row kept{applicationId, "M", ".\\Graphics.xfs", "kept.xfs", 7, 7};
    for (const auto& [reading, row] : {std::pair{&before, one}, std::pair{&after, other}}) {
        for (const Row& each : {kept, row})
            reading->add(cellsOf(each));
    }
    QCOMPARE(before.state().count, after.state().count);
    QVERIFY(before.state().digest != after.state().digest);
}

void UndoRulesTest::digestIsTheSameOnEveryMachineAndVersion()
{
    // SipHash-2-4 as its authors give it (key 00..0f).
    QCOMPARE(sipHash24(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, {}), 0x726fdb47dd0e0e31ULL);
    const std::string fifteen("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e", 15);
    QCOMPARE(sipHash24(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, fifteen), 0xa129ca6149be45e5ULL);
    // A row's hash, written down once: a change recorded by this version is judged alike by every later one.
    QCOMPARE(entryHash(entry(QStringLiteral("Graphics_1205.xfs"))), 0xb076c2c084a5e87cULL);
    QCOMPARE(hashOf({applicationId, "R", ".\\", "Graphics_1205.xfs", 1205, 3}),
             entryHash(entry(QStringLiteral("Graphics_1205.xfs"))));
}

void UndoRulesTest::digestOfWhatAChangeLeavesIsTheDigestOfTheListRead()
{
    // What a change leaves, from the list it read and the entries it adds or takes back, is the list read
    // afterwards; the order of the rows does not matter.
    const FetchEntry kept = entry(QStringLiteral("kept.xfs"), 1, 10);
    const FetchEntry added = entry(QStringLiteral("Graphics_1205.xfs"));
    const FetchEntry other{702, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("other.xfs"), 1,
                           1};
    const auto read = [](const std::vector<FetchEntry>& rows) {
        ListReading reading(applicationId);
        for (const FetchEntry& row : rows) {
            const std::string verb = row.verb.toStdString();
            const std::string local = row.localFileOrDir.toStdString();
            const std::string remote = row.remoteFile.toStdString();
            mariadb::Cell cells[6];
            cells[0].number = row.applicationId;
            cells[1].text = verb;
            cells[2].text = local;
            cells[3].text = remote;
            cells[4].number = row.fileVersion;
            cells[5].number = row.fileSize;
            reading.add(cells);
        }
        return reading;
    };
    const ListReading before = read({kept, other});
    QCOMPARE(before.with({added}, {}), read({added, other, kept}).state());
    QCOMPARE(before.with({added}, {}).count, 2);
    QCOMPARE(read({added, kept, other}).with({}, {added}), before.state());
    QVERIFY(isRowDigest(before.state()));
}

void UndoRulesTest::equalEntriesAreCountedByteForByte()
{
    const FetchEntry counted = entry(QStringLiteral("Ñandú.xfs"));
    ListReading reading(applicationId, {counted});
    const std::vector<std::string> names{"Ñandú.xfs", "ñandú.xfs", "Ñandú.xfs ", "Ñandú.xfs"};
    for (const std::string& name : names) {
        mariadb::Cell cells[6];
        cells[0].number = applicationId;
        cells[1].text = "R";
        cells[2].text = ".\\";
        cells[3].text = name;
        cells[4].number = 1205;
        cells[5].number = 3;
        reading.add(cells);
    }
    QCOMPARE(reading.identical(), (std::vector<std::int64_t>{2}));
    QCOMPARE(reading.state().count, 4);
}

void UndoRulesTest::earlierVersionsDigestIsNeverTrusted()
{
    // The earlier versions' digest is a sum of CRC32s, never negative: a change recorded with it is not
    // judged by it, whatever the list holds now.
    JournalRecord x = change(QStringLiteral("x"), 1, {entry(QStringLiteral("x.xfs"))}, 1204, 1205);
    for (const std::int64_t digest : {std::int64_t{0}, std::int64_t{4294967295}, std::int64_t{1} << 40}) {
        x.listAfter = ListState{2, digest};
        QVERIFY(!isRowDigest(*x.listAfter));
        QVERIFY(!planUndo({x, {}, std::nullopt}, server).undo);
    }
    Change undo;
    undo.requiredLimit = 1205;
    undo.requiredList = ListState{2, 12345};
    QVERIFY(
        undoGuard(undo, {1205, ListState{2, 12345}, false}, server)
            .startsWith(QStringLiteral("no se deshizo nada: ese cambio se hizo con una versión anterior")));
}

namespace {

PendingChange lostPublish(std::int64_t before, std::int32_t limitBefore = 1204)
{
    PendingChange lost;
    lost.time = at(0);
    lost.action = Action::Publish;
    lost.entries.push_back({entry(QStringLiteral("lost.xfs")), before, before + 1});
    lost.limitBefore = limitBefore;
    lost.limitAfter = 1205;
    lost.changeId = QStringLiteral("lost");
    return lost;
}

ChangeRow rowOf(const QString& id)
{
    ChangeRow row;
    row.changeId = id;
    row.listAfter = rowDigest(3);
    return row;
}

} // namespace

Q_DECLARE_METATYPE(PendingChange)
Q_DECLARE_METATYPE(LostChangeView)

void UndoRulesTest::lostChangeVerdicts_data()
{
    QTest::addColumn<PendingChange>("record");
    QTest::addColumn<LostChangeView>("now");
    QTest::addColumn<int>("outcome");  // Outcome
    QTest::addColumn<QString>("said"); // what the message holds

    const auto log = [](bool row, bool witness) {
        LostChangeView::Log facts;
        if (row)
            facts.row = rowOf(QStringLiteral("lost"));
        facts.witnessFound = witness;
        return std::optional<LostChangeView::Log>(facts);
    };
    const PendingChange fresh = lostPublish(0);
    PendingChange witnessed = lostPublish(1);
    witnessed.logWitness = QStringLiteral("before");
    const int saved = static_cast<int>(Outcome::Applied);
    const int notSaved = static_cast<int>(Outcome::Failed);
    const int unknown = static_cast<int>(Outcome::Unknown);
    // The change's row in its own transaction decides, both ways, whatever equal entries say.
    QTest::newRow("its row is in the log")
        << witnessed << LostChangeView{{1}, 1204, log(true, true)} << saved << "sí quedó guardada.";
    QTest::newRow("no row, in the log it wrote to")
        << witnessed << LostChangeView{{2}, 1205, log(false, true)} << notSaved << "no quedó guardada";
    // The log made anew: a missing row says nothing, and the server holds what the change would leave.
    QTest::newRow("no row, in a log made anew") << witnessed << LostChangeView{{2}, 1205, log(false, false)}
                                                << unknown << "el historial del equipo no lo prueba";
    QTest::newRow("no row, in a log empty before it") << fresh << LostChangeView{{1}, 1205, log(false, false)}
                                                      << unknown << "el historial del equipo no lo prueba";
    // Without a log: the state before decides it did not go through; the state after could be another's.
    QTest::newRow("without a log, all as before")
        << fresh << LostChangeView{{0}, 1204, std::nullopt} << notSaved
        << "no quedó guardada; puede publicarla de nuevo.";
    QTest::newRow("without a log, all as after")
        << fresh << LostChangeView{{1}, 1205, std::nullopt} << unknown
        << "el servidor tiene lo que dejaría (\"lost.xfs\": 1 igual (antes 0); VersionLimit 1205), pero "
           "eso "
           "pudo dejarlo también otro cambio igual, y sin una fila del historial del equipo";
    QTest::newRow("without a log, an equal entry there before, all as after")
        << lostPublish(1) << LostChangeView{{2}, 1205, std::nullopt} << unknown
        << "\"lost.xfs\": 2 iguales (antes 1)";
    QTest::newRow("without a log, neither") << fresh << LostChangeView{{1}, 1204, std::nullopt} << unknown
                                            << "hay 1 entrada igual (antes había 0) y VersionLimit vale 1204";
    PendingChange undo = lostPublish(1);
    undo.action = Action::Undo;
    undo.entries.front().after = 0;
    undo.limitBefore = 1205;
    undo.limitAfter = 1204;
    QTest::newRow("an undo, all as before")
        << undo << LostChangeView{{1}, 1205, std::nullopt} << notSaved << "La anulación anterior (";
    QTest::newRow("an undo, all as after") << undo << LostChangeView{{0}, 1204, std::nullopt} << unknown
                                           << "No se puede saber cómo terminó la anulación anterior (";
}

void UndoRulesTest::lostChangeVerdicts()
{
    QFETCH(PendingChange, record);
    QFETCH(LostChangeView, now);
    QFETCH(int, outcome);
    QFETCH(QString, said);
    const LostChangeVerdict verdict = judgeLostChange(record, now, QStringLiteral("/state/pending-x.json"));
    QCOMPARE(static_cast<int>(verdict.outcome), outcome);
    QVERIFY2(verdict.message.contains(said), qPrintable(verdict.message));
    // Undecided, the record is named and kept.
    QCOMPARE(verdict.message.contains(QStringLiteral("/state/pending-x.json")),
             outcome == int(Outcome::Unknown));
    if (now.log && now.log->row)
        QCOMPARE(verdict.listAfter, std::optional<ListState>(now.log->row->listAfter));
}

void UndoRulesTest::serverIsKnownByWhatItSaysOfItself_data()
{
    QTest::addColumn<Variables>("variables");
    QTest::addColumn<QString>("identity");
    const QHash<QString, QString> mariadb{{"hostname", "db1"},
                                          {"port", "3306"},
                                          {"datadir", "/var/lib/mysql/"},
                                          {"server_id", "1"},
                                          {"read_only", "OFF"}};
    QTest::newRow("MariaDB") << mariadb << "hostname db1, port 3306, datadir /var/lib/mysql/, server_id 1";
    QHash<QString, QString> staging = mariadb;
    staging.insert(QStringLiteral("hostname"), QStringLiteral("staging"));
    QTest::newRow("another MariaDB at the same port")
        << staging
        << "hostname staging, port 3306, datadir /var/lib/mysql/, "
           "server_id 1";
    QHash<QString, QString> mysql = mariadb;
    mysql.insert(QStringLiteral("server_uuid"), QStringLiteral("3e11fa47-71ca-11e1-9e33-c80aa9429562"));
    QTest::newRow("MySQL") << mysql << "server_uuid 3e11fa47-71ca-11e1-9e33-c80aa9429562";
    QHash<QString, QString> node = mariadb;
    node.insert(QStringLiteral("wsrep_on"), QStringLiteral("ON"));
    node.insert(QStringLiteral("wsrep_cluster_state_uuid"),
                QStringLiteral("b2f1c6a4-0000-11ef-8000-5a1d0c3e7d11"));
    QTest::newRow("a Galera node: its cluster")
        << node << "galera cluster b2f1c6a4-0000-11ef-8000-5a1d0c3e7d11";
    QHash<QString, QString> off = node;
    off.insert(QStringLiteral("wsrep_on"), QStringLiteral("OFF"));
    QTest::newRow("Galera off") << off << "hostname db1, port 3306, datadir /var/lib/mysql/, server_id 1";
    QHash<QString, QString> partial = mariadb;
    partial.remove(QStringLiteral("datadir"));
    QTest::newRow("not enough said") << partial << QString();
}

void UndoRulesTest::serverIsKnownByWhatItSaysOfItself()
{
    QFETCH(Variables, variables);
    QFETCH(QString, identity);
    QCOMPARE(serverIdentityOf(variables), identity);
}

QTEST_APPLESS_MAIN(UndoRulesTest)
#include "tst_core_undorules.moc"
