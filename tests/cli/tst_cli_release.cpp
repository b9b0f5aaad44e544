#include "tests/support/CommandLineSuite.h"
#include "tests/support/CuttingProxy.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

// `release`: a manifest published whole and undone whole, and one whose COMMIT's answer was lost.
class CliReleaseTest : public CommandLineSuite {
    Q_OBJECT

private slots:
    void releaseIsPublishedWholeAndUndoneWhole();
    void lostReleaseIsSettledByTheNextRun();
};

void CliReleaseTest::releaseIsPublishedWholeAndUndoneWhole()
{
    grantDelete();
    const QString release = manifest(QStringLiteral("101"));
    const std::vector<QStringList> before = entries();
    const QString rows = QStringLiteral("701\tR\t.\\\\\troot.xfs\t11\t1\n"
                                        "701\tR\t.\\\\Avatar.xfs\tavatar.xfs\t12\t2\n"
                                        "701\tM\t.\\\\Graphics.xfs\tgraphics.xfs\t13\t3\n"
                                        "701\tR\t.\\\\sound.xfs\tsound.xfs\t14\t4\n");

    const Run dry = run({QStringLiteral("release"), release, QStringLiteral("--dry-run")});
    QCOMPARE(dry.out, fetchListTitles + u'\n' + rows + QStringLiteral("VersionLimit: 100 -> 101\n"));
    QCOMPARE(dry.err, used() + QStringLiteral("No se escribió nada.\n"));
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(entries(), before);

    const Run released = run({QStringLiteral("release"), release});
    QVERIFY2(saysChange(released.err, used()), qPrintable(released.err));
    QCOMPARE(released.out, QStringLiteral("Registro insertado correctamente en velkarisfile.\n").repeated(4) +
                               QStringLiteral("VersionLimit actualizado correctamente en velkarisver.\n"));
    QCOMPARE(released.exitCode, 0);
    QCOMPARE(entries().size(), before.size() + 4);
    QCOMPARE(limit().toInt(), 101);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 1); // one line for the whole release
    QCOMPARE(journal[0].value(QStringLiteral("action")).toString(), QStringLiteral("release"));
    QCOMPARE(journal[0].value(QStringLiteral("entries")).toArray().size(), 4);

    const Run undone = run({QStringLiteral("undo")});
    QCOMPARE(undone.exitCode, 0);
    QVERIFY2(undone.out.startsWith(
                 QStringLiteral("Publicación deshecha: \"root.xfs\" (FileVersion 11, FileSize 1), "
                                "\"avatar.xfs\"")),
             qPrintable(undone.out));
    QCOMPARE(entries(), before);
    QCOMPARE(limit().toInt(), 100);

    // The same release again while it is on the server: every entry is one already there.
    QCOMPARE(run({QStringLiteral("release"), release}).exitCode, 0);
    const Run again = run({QStringLiteral("release"), release});
    QVERIFY2(
        again.err.contains(QStringLiteral("la entrada \"root.xfs\" ya está en velkarisfile (hay 1 igual); "
                                          "la entrada \"avatar.xfs\"")),
        qPrintable(again.err));
    QVERIFY2(again.err.endsWith(QStringLiteral("repita la orden con --allow-duplicate.\n")),
             qPrintable(again.err));
    QCOMPARE(again.exitCode, 2);
    QCOMPARE(entries().size(), before.size() + 4);
}

void CliReleaseTest::lostReleaseIsSettledByTheNextRun()
{
    CuttingProxy proxy(server.port(), QByteArray("\x03"
                                                 "COMMIT"));
    QProcessEnvironment viaProxy = environment();
    viaProxy.insert(QStringLiteral("FETCH_PUBLISHER_PORT"), QString::number(proxy.port()));
    proxy.arm();

    const Run lost = run({QStringLiteral("release"), manifest(QStringLiteral("101"))}, viaProxy);
    QCOMPARE(lost.exitCode, 3);
    QCOMPARE(entries().size(), 5u); // the server did commit it
    QCOMPARE(pendingRecords().size(), 1);

    const Run settled =
        run({QStringLiteral("show"), QStringLiteral("--format"), QStringLiteral("json")}, viaProxy);
    QCOMPARE(settled.exitCode, 0);
    // Every entry and the limit as the release would leave them, as another release just like it would:
    // without the team's change log that is said, not decided, and the record is kept.
    QVERIFY2(settled.err.startsWith(used(proxy.port()) +
                                    QStringLiteral("No se puede saber cómo terminó la publicación anterior "
                                                   "(\"root.xfs\" y 3 más con VersionLimit 101, del ")),
             qPrintable(settled.err));
    QVERIFY2(
        settled.err.contains(QStringLiteral(
            "el servidor tiene lo que dejaría (\"root.xfs\": 1 igual (antes 0); \"avatar.xfs\": 1 igual "
            "(antes 0); \"graphics.xfs\": 1 igual (antes 0); \"sound.xfs\": 1 igual (antes 0); "
            "VersionLimit 101)")),
        qPrintable(settled.err));
    QCOMPARE(pendingRecords().size(), 1);
    const QList<QJsonObject> journal = journalLines();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[1].value(QStringLiteral("outcome")).toString(), QStringLiteral("unknown"));
    QCOMPARE(journal[1].value(QStringLiteral("entries")).toArray().size(), 4);
}

QTEST_MAIN(CliReleaseTest)
#include "tst_cli_release.moc"
