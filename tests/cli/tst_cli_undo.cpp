#include "tests/support/CommandLineSuite.h"

#include <QJsonObject>
#include <QTest>

// `undo`: the dry run, the undo, and nothing left to undo.
class CliUndoTest : public CommandLineSuite {
    Q_OBJECT

private slots:
    void undoFromTheCommandLine();
};

void CliUndoTest::undoFromTheCommandLine()
{
    grantDelete();
    const QString patch = file(QStringLiteral("patch.xfs"));
    QCOMPARE(run({QStringLiteral("publish"), QStringLiteral("--target"), QStringLiteral("sound"),
                  QStringLiteral("--file"), patch, QStringLiteral("--version"), QStringLiteral("7"),
                  QStringLiteral("--limit"), QStringLiteral("101")})
                 .exitCode,
             0);
    const QString what =
        QStringLiteral("\"patch.xfs\" (FileVersion 7, FileSize 4096); VersionLimit 101 → 100");
    server.exec(QStringLiteral("TRUNCATE mysql.general_log"));

    const Run dry = run({QStringLiteral("undo"), QStringLiteral("--dry-run")});
    QCOMPARE(dry.out, QStringLiteral("Se desharía: %1.\n").arg(what));
    QCOMPARE(dry.err, used() + QStringLiteral("No se escribió nada.\n"));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(entries().size(), 2u);
    // Whether the account may delete is asked by a DELETE of no row.
    for (const QStringList& statement : operatorStatements())
        QVERIFY2(!statement[1].contains(QLatin1String("DELETE")) ||
                     statement[1].endsWith(QLatin1String("DELETE FROM velkarisfile WHERE FALSE")),
                 qPrintable(statement[1]));

    const Run undone = run({QStringLiteral("undo")});
    QCOMPARE(undone.out, QStringLiteral("Publicación deshecha: %1.\n").arg(what));
    QVERIFY2(saysChange(undone.err, used()), qPrintable(undone.err));
    QCOMPARE(undone.exitCode, 0);
    QCOMPARE(entries().size(), 1u);
    QCOMPARE(limit().toInt(), 100);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[1].value(QStringLiteral("action")).toString(), QStringLiteral("undo"));
    QCOMPARE(journal[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("undone"));
    QCOMPARE(journal[1].value(QStringLiteral("undoes")), journal[0].value(QStringLiteral("time")));

    const Run again = run({QStringLiteral("undo")});
    QVERIFY2(
        again.err.startsWith(
            used() + QStringLiteral("Error al deshacer: no hay nada que deshacer en %1").arg(serverName())),
        qPrintable(again.err));
    QCOMPARE(again.exitCode, 1);
}

QTEST_MAIN(CliUndoTest)
#include "tst_cli_undo.moc"
