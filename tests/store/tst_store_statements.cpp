#include "store/ChangeLogColumns.h"
#include "store/NamedParameters.h"
#include "store/ServerFacts.h"
#include "store/Statements.h"

#include <QTest>

// What the store's statements are made of, without a server: the change log's statements from the one
// description of its columns, and the table under a view as its definition names it.
class StatementsTest : public QObject {
    Q_OBJECT

private slots:
    void changeLogStatementsTakeEveryDescribedColumn();
    void tableUnderAView_data();
    void tableUnderAView();
};

void StatementsTest::changeLogStatementsTakeEveryDescribedColumn()
{
    const Statements::ChangeLog log(QStringLiteral("team_log"));
    QStringList parameters;
    QStringList names;
    for (const ChangeLogColumns::Description& column : ChangeLogColumns::all) {
        names << QLatin1String(column.name);
        if (column.parameter)
            parameters << QLatin1String(column.parameter);
    }
    // Every marker of the INSERT is one the row binds, in the columns' order; the probe binds only its id.
    QCOMPARE(toPositional(log.insert.text).names, parameters);
    QCOMPARE(toPositional(log.accountProbe.text).names, QStringList{QStringLiteral("ChangeId")});
    // The CREATE declares each column after seq, in the same order, and a read reads as many.
    const QString create = log.createTable();
    qsizetype at = create.indexOf(QLatin1String("seq BIGINT"));
    for (const QString& name : names) {
        const qsizetype next = create.indexOf(QLatin1String("\n  ") + name + u' ', at);
        QVERIFY2(next > at, qPrintable(name));
        at = next;
    }
    for (const Statements::Prepared* read :
         {&log.byId, &log.newestStanding, &log.standingAfter, &log.undosOf, &log.newest, &log.all}) {
        QCOMPARE(read->integerColumns.size(), names.size());
        QVERIFY(read->text.startsWith(QLatin1String("SELECT change_id, DATE_FORMAT(changed_at, ")));
        QVERIFY(read->text.contains(QLatin1String(", outcome FROM `team_log`")));
    }
    QCOMPARE(log.byId.integerColumns[ChangeLogColumns::LimitBefore], true);
    QCOMPARE(log.byId.integerColumns[ChangeLogColumns::ListCount], false); // BIGINT: read as text
}

void StatementsTest::tableUnderAView_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QString>("schema"); // empty: no one table under it
    QTest::addColumn<QString>("table");

    QTest::newRow("one table") << "select `vkrs`.`rows`.`ApplicationId` AS `ApplicationId` from `vkrs`.`rows`"
                               << "vkrs"
                               << "rows";
    QTest::newRow("with a where clause")
        << "select `a`.`x` AS `x` from `other`.`rows` where (`other`.`rows`.`x` > 0)"
        << "other"
        << "rows";
    QTest::newRow("a backquote in a name") << "select 1 AS `1` from `we``ird`.`ta``ble`"
                                           << "we`ird"
                                           << "ta`ble";
    QTest::newRow("hidden: no SHOW VIEW") << ""
                                          << ""
                                          << "";
    QTest::newRow("a join") << "select 1 AS `1` from (`vkrs`.`a` join `vkrs`.`b`)"
                            << ""
                            << "";
    QTest::newRow("a union") << "select 1 AS `1` from `vkrs`.`a` union select 1 AS `1` from `vkrs`.`b`"
                             << ""
                             << "";
    QTest::newRow("a subquery")
        << "select `t`.`x` AS `x` from `vkrs`.`a` where `x` in (select `vkrs`.`b`.`x` from `vkrs`.`b`)"
        << ""
        << "";
}

void StatementsTest::tableUnderAView()
{
    QFETCH(QString, definition);
    QFETCH(QString, schema);
    QFETCH(QString, table);
    const std::optional<std::pair<QString, QString>> under = singleTableUnder(definition);
    QCOMPARE(under.has_value(), !schema.isEmpty());
    if (under) {
        QCOMPARE(under->first, schema);
        QCOMPARE(under->second, table);
    }
}

QTEST_GUILESS_MAIN(StatementsTest)
#include "tst_store_statements.moc"
