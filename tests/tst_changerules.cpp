#include "core/Publication.h"
#include "core/change/HazardRules.h"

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

// What a change meets before it is sent: functions over the facts a change reads, called here without a
// server.
class ChangeRulesTest : public QObject {
    Q_OBJECT

private slots:
    void distinctEntriesKeepTheirFirstOrder();
    void hazardsAreNamedAsTheyAreFound_data();
    void hazardsAreNamedAsTheyAreFound();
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

QTEST_APPLESS_MAIN(ChangeRulesTest)
#include "tst_changerules.moc"
