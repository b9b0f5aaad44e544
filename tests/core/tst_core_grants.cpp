#include "core/Grants.h"

#include <QTest>

// SHOW GRANTS as MySQL words it where MariaDB, which tst_cli_check runs against, words it otherwise: roles
// named with a host, global privileges listed one by one, partial revokes, old-style account quotes, ANSI
// quotes. Each case holds the lines an account's SHOW GRANTS gives and what they allow on vkrs.
class GrantsTest : public QObject {
    Q_OBJECT

private slots:
    void linesAreReadAsTheServerWroteThem_data();
    void linesAreReadAsTheServerWroteThem();
    void whatTheLinesAllow_data();
    void whatTheLinesAllow();
};

void GrantsTest::linesAreReadAsTheServerWroteThem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown"); // empty: not a grant
    QTest::addColumn<bool>("roles");

    QTest::newRow("MariaDB, with its password hash")
        << "GRANT USAGE ON *.* TO `vkop`@`127.0.0.1` IDENTIFIED BY PASSWORD "
           "'*3D072FA08CCC50AC80C00DB494A91B3F1A065032'"
        << "GRANT USAGE ON *.* TO `vkop`@`127.0.0.1`" << false;
    QTest::newRow("MySQL 5.6, quoted as strings")
        << "GRANT SELECT ON `vkrs`.`velkarisver` TO 'vkop'@'%' IDENTIFIED BY PASSWORD '*ABC' WITH GRANT "
           "OPTION"
        << "GRANT SELECT ON `vkrs`.`velkarisver` TO 'vkop'@'%'" << false;
    QTest::newRow("MariaDB's ed25519 login") << "GRANT USAGE ON *.* TO `vkop`@`%` IDENTIFIED VIA ed25519 "
                                                "USING 'ZIgUREUg5PVgQ6LskhXmO+eZLS0nC8be6HPjYWR4YJY'"
                                             << "GRANT USAGE ON *.* TO `vkop`@`%`" << false;
    QTest::newRow("MySQL 8 role") << "GRANT `publisher`@`%` TO `vkop`@`%`"
                                  << "GRANT `publisher`@`%` TO `vkop`@`%`" << true;
    QTest::newRow("MariaDB role") << "GRANT `publisher` TO `vkop`@`localhost`"
                                  << "GRANT `publisher` TO `vkop`@`localhost`" << true;
    QTest::newRow("a role's own grant") << "GRANT SELECT ON `vkrs`.* TO `publisher`"
                                        << "GRANT SELECT ON `vkrs`.* TO `publisher`" << false;
    QTest::newRow("partial revoke") << "REVOKE INSERT ON `vkrs`.* FROM `vkop`@`%`"
                                    << "REVOKE INSERT ON `vkrs`.* FROM `vkop`@`%`" << false;
    QTest::newRow("a quote inside a name") << "GRANT SELECT ON `odd``name`.* TO `vkop`@`%` REQUIRE SSL"
                                           << "GRANT SELECT ON `odd``name`.* TO `vkop`@`%`" << false;
    QTest::newRow("default role") << "SET DEFAULT ROLE `publisher` FOR `vkop`@`localhost`" << QString()
                                  << false;
}

void GrantsTest::linesAreReadAsTheServerWroteThem()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QFETCH(bool, roles);

    const std::optional<GrantLine> parsed = parseGrantLine(line);

    QCOMPARE(parsed.has_value(), !shown.isEmpty());
    if (parsed) {
        QCOMPARE(parsed->shown, shown);
        QCOMPARE(parsed->roles, roles);
    }
}

void GrantsTest::whatTheLinesAllow_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>(
        "allowed"); // of SELECT, UPDATE, INSERT, DELETE on velkarisver and velkarisfile

    const QStringList everything{"SELECT velkarisver",  "UPDATE velkarisver",  "INSERT velkarisver",
                                 "DELETE velkarisver",  "SELECT velkarisfile", "UPDATE velkarisfile",
                                 "INSERT velkarisfile", "DELETE velkarisfile"};
    QTest::newRow("nothing") << QStringList{"GRANT USAGE ON *.* TO `vkop`@`%`"} << QStringList{};
    QTest::newRow("MySQL 8 lists global privileges one by one")
        << QStringList{"GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, RELOAD ON *.* TO "
                       "`root`@`localhost` WITH "
                       "GRANT OPTION",
                       "GRANT APPLICATION_PASSWORD_ADMIN,AUDIT_ADMIN,BACKUP_ADMIN ON *.* TO "
                       "`root`@`localhost`"}
        << everything;
    QTest::newRow("ALL PRIVILEGES everywhere")
        << QStringList{"GRANT ALL PRIVILEGES ON *.* TO `root`@`%`"} << everything;
    QTest::newRow("partial revoke on this database")
        << QStringList{"GRANT SELECT, INSERT, UPDATE, DELETE ON *.* TO `vkop`@`%`",
                       "REVOKE INSERT, DELETE ON `vkrs`.* FROM `vkop`@`%`"}
        << QStringList{"SELECT velkarisver", "UPDATE velkarisver", "SELECT velkarisfile",
                       "UPDATE velkarisfile"};
    QTest::newRow("partial revoke on another database")
        << QStringList{"GRANT SELECT, INSERT, UPDATE, DELETE ON *.* TO `vkop`@`%`",
                       "REVOKE INSERT ON `mysql`.* FROM `vkop`@`%`"}
        << everything;
    QTest::newRow("a database pattern, _ and % wild")
        << QStringList{"GRANT SELECT ON `v_r%`.* TO `vkop`@`%`"}
        << QStringList{"SELECT velkarisver", "SELECT velkarisfile"};
    QTest::newRow("an escaped _ is itself")
        << QStringList{"GRANT SELECT ON `v\\_rs`.* TO `vkop`@`%`"} << QStringList{};
    QTest::newRow("another database") << QStringList{"GRANT ALL PRIVILEGES ON `vkrs_old`.* TO `vkop`@`%`",
                                                     "GRANT ALL ON `other`.`velkarisver` TO `vkop`@`%`"}
                                      << QStringList{};
    QTest::newRow("ANSI quotes, TABLE keyword")
        << QStringList{"GRANT SELECT, UPDATE ON TABLE \"vkrs\".\"velkarisver\" TO \"vkop\"@\"%\""}
        << QStringList{"SELECT velkarisver", "UPDATE velkarisver"};
    QTest::newRow("columns: only when every column used is there")
        << QStringList{"GRANT SELECT (`VersionLimit`, `ApplicationId`), UPDATE (`ApplicationId`) ON "
                       "`vkrs`.`velkarisver` TO `vkop`@`%`",
                       "GRANT INSERT (`ApplicationId`, `Verb`, `LocalFileOrDir`, `RemoteFile`, "
                       "`FileVersion`) ON "
                       "`vkrs`.`velkarisfile` TO `vkop`@`%`"}
        << QStringList{"SELECT velkarisver"};
    QTest::newRow("columns over several lines, any case")
        << QStringList{"GRANT UPDATE (`versionlimit`) ON `vkrs`.`velkarisver` TO `vkop`@`%`",
                       "GRANT SELECT (`ApplicationId`), UPDATE (`ApplicationId`) ON `vkrs`.`velkarisver` TO "
                       "`vkop`@`%`",
                       "GRANT SELECT (`VersionLimit`) ON `vkrs`.`velkarisver` TO `vkop`@`%`"}
        << QStringList{"SELECT velkarisver", "UPDATE velkarisver"};
    QTest::newRow("a procedure of the same name")
        << QStringList{"GRANT EXECUTE, ALTER ROUTINE ON PROCEDURE `vkrs`.`velkarisver` TO `vkop`@`%`"}
        << QStringList{};
    QTest::newRow("a role's privileges are not in its line")
        << QStringList{"GRANT `publisher`@`%` TO `vkop`@`%`"} << QStringList{};
}

void GrantsTest::whatTheLinesAllow()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, allowed);
    std::vector<GrantLine> grants;
    for (const QString& line : lines) {
        const std::optional<GrantLine> parsed = parseGrantLine(line);
        QVERIFY2(parsed, qPrintable(line));
        grants.push_back(*parsed);
    }

    // What publish and undo use, column by column, and DELETE, which has no columns.
    std::vector<NeededPrivilege> asked = privilegesPublishNeeds();
    for (const NeededPrivilege& added : privilegesUndoAdds())
        asked.push_back(added);
    asked.push_back({QStringLiteral("UPDATE"), QStringLiteral("velkarisfile"), {QStringLiteral("FileSize")}});
    asked.push_back(
        {QStringLiteral("INSERT"), QStringLiteral("velkarisver"), {QStringLiteral("VersionLimit")}});
    asked.push_back({QStringLiteral("DELETE"), QStringLiteral("velkarisver"), {}});
    QStringList found;
    for (const NeededPrivilege& needed : asked) {
        const QString name = needed.privilege + u' ' + needed.table;
        if (grantsCover(grants, QStringLiteral("vkrs"), needed) && !found.contains(name))
            found << name;
    }
    found.sort();
    allowed.sort();
    QCOMPARE(found, allowed);
}

QTEST_GUILESS_MAIN(GrantsTest)
#include "tst_core_grants.moc"
