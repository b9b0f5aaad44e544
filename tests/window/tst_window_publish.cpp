#include "store/Statements.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

// Publishing through the real window against the private server. Whatever happens, the server holds the
// new entry and the new limit together or neither; checked through a separate session.
class PublishTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        server.resetTables(100);
        server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'old.xfs', 1, 10)"));
        messenger.take();
        form = std::make_unique<TestWindow>(server.operatorSettings(), messenger, chooser);
    }
    void cleanup()
    {
        form.reset();
        server.exec(QStringLiteral("GRANT UPDATE ON vkrs.velkarisver TO 'vkop'@'127.0.0.1'"));
    }

    void publishesForEachTarget_data();
    void publishesForEachTarget();
    void rewritingTheSameLimitSucceeds();
    void emptyTextFieldsAreStoredEmpty();
    void hazardsAreAskedFirst_data();
    void hazardsAreAskedFirst();
    void badFieldWritesNothing_data();
    void badFieldWritesNothing();
    void noRowForTheApplicationWritesNothing();
    void refusedUpdateWritesNothing();
    void killedSessionCostsNoPress();
    void newestEntryInSight_data();
    void newestEntryInSight();
    void roundTripsOfAPublish();
    void listShownAfterAPublishIsTheServers_data();
    void listShownAfterAPublishIsTheServers();
    void undoIsOfferedOnlyWhereItCanGo_data();
    void undoIsOfferedOnlyWhereItCanGo();

private:
    void prepare(QRadioButton* target, const QString& fileVersion, const QString& fileSize,
                 const QString& limit)
    {
        target->setChecked(true);
        form->tick();
        form->remoteFileEdit()->setText(QStringLiteral("patch.xfs"));
        form->fileVersionEdit()->setText(fileVersion);
        form->fileSizeEdit()->setText(fileSize);
        form->versionLimitEdit()->setText(limit);
    }
    int entries() { return server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(); }
    int limit() { return server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(); }
    void expectNothingWritten(const QString& reason)
    {
        const QStringList shown = messenger.take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(Expected::publishFailed), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(reason), qPrintable(shown[0]));
        QCOMPARE(entries(), 1);
        QCOMPARE(limit(), 100);
    }

    TestServer server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    std::unique_ptr<TestWindow> form;
};

void PublishTest::publishesForEachTarget_data()
{
    QTest::addColumn<Role>("target");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("root folder") << Role::target(0)
                                 << QStringList{"701", "R", ".\\", "patch.xfs", "1205", "4096"};
    QTest::newRow("avatar") << Role::target(1)
                            << QStringList{"701", "R", ".\\Avatar.xfs", "patch.xfs", "1205", "4096"};
    QTest::newRow("graphics") << Role::target(2)
                              << QStringList{"701", "M", ".\\Graphics.xfs", "patch.xfs", "1205", "4096"};
    QTest::newRow("sound") << Role::target(3)
                           << QStringList{"701", "R", ".\\sound.xfs", "patch.xfs", "1205", "4096"};
}

void PublishTest::publishesForEachTarget()
{
    QFETCH(Role, target);
    QFETCH(QStringList, row);
    prepare(form->control<QRadioButton>(target), QStringLiteral("1205"), QStringLiteral("$1000"),
            QStringLiteral("1205"));

    QTest::mouseClick(form->publishButton(), Qt::LeftButton);

    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    const auto rows = server.rows(QStringLiteral(
        "SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile "
        "WHERE RemoteFile = 'patch.xfs'"));
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0], row);
    QCOMPARE(limit(), 1205);
    // reloaded: the grid shows both rows and the limit comes back from the server
    QCOMPARE(form->grid()->model()->rowCount(), 2);
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("1205"));
}

void PublishTest::rewritingTheSameLimitSucceeds()
{
    prepare(form->avatarTarget(), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("100"));
    form->publishButton()->click();
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    QCOMPARE(entries(), 2);
    QCOMPARE(limit(), 100);
}

void PublishTest::emptyTextFieldsAreStoredEmpty()
{
    form->fileVersionEdit()->setText(QStringLiteral("3"));
    form->fileSizeEdit()->setText(QStringLiteral("0"));
    form->versionLimitEdit()->setText(QStringLiteral("101"));
    form->publishButton()->click();
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    QCOMPARE(server
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM velkarisfile WHERE Verb = '' AND LocalFileOrDir = '' "
                     "AND RemoteFile = '' AND FileVersion = 3"))
                 .toInt(),
             1);
}

void PublishTest::hazardsAreAskedFirst_data()
{
    QTest::addColumn<bool>("published"); // the same entry published once before
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("yes");         // the answer to the question, if one is asked
    QTest::addColumn<QString>("question"); // empty: none asked; %1: the server
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("limitStored");
    QTest::addColumn<QString>("fileVersion"); // of the second publish; the first's is 9
    QTest::addColumn<QString>("fileSize");    // likewise

    const QString duplicate =
        QStringLiteral("la entrada \"patch.xfs\" ya está en velkarisfile (hay 1 igual)");
    const QString lower = QStringLiteral("el nuevo VersionLimit es menor que el actual (101 → 99)");
    const auto question = [](const QString& hazards) {
        return QStringLiteral("Atención: en %1, ") + hazards +
               QStringLiteral(".\n\n¿Publicar de todos modos?");
    };
    QTest::newRow("none") << false << "102" << false << QString() << 3 << 102 << "9"
                          << "9";
    QTest::newRow("the same entry again, no")
        << true << "101" << false << question(duplicate) << 2 << 101 << "9"
        << "9";
    QTest::newRow("the same entry again, yes")
        << true << "101" << true << question(duplicate) << 3 << 101 << "9"
        << "9";
    // Every value makes the entry: one that differs in a single value is another entry.
    QTest::newRow("the same name and version, another size")
        << true << "101" << false << QString() << 3 << 101 << "9"
        << "8";
    QTest::newRow("the same name and size, another version")
        << true << "101" << false << QString() << 3 << 101 << "10"
        << "9";
    QTest::newRow("a lower limit, no") << false << "99" << false << question(lower) << 2 << 101 << "9"
                                       << "9";
    QTest::newRow("both, yes") << true << "99" << true << question(duplicate + QStringLiteral("; ") + lower)
                               << 3 << 99 << "9"
                               << "9";
}

void PublishTest::hazardsAreAskedFirst()
{
    QFETCH(bool, published);
    QFETCH(QString, limit);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(int, entries);
    QFETCH(int, limitStored);
    QFETCH(QString, fileVersion);
    QFETCH(QString, fileSize);
    prepare(form->graphicsTarget(), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("101"));
    if (!published)
        form->remoteFileEdit()->setText(QStringLiteral("first.xfs"));
    form->publishButton()->click(); // an entry and the limit 101, as the normal path writes them
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    form->remoteFileEdit()->setText(QStringLiteral("patch.xfs"));
    form->fileVersionEdit()->setText(fileVersion);
    form->fileSizeEdit()->setText(fileSize);
    form->versionLimitEdit()->setText(limit);
    const int journalLines = static_cast<int>(form->journal().read().records.size());
    messenger.answers = {yes};
    qint64 executedAtQuestion = -1;
    messenger.onQuestion = [&] {
        executedAtQuestion = server.statusCounter(QStringLiteral("Com_stmt_execute"));
    };

    form->publishButton()->click();

    messenger.onQuestion = nullptr;
    const QStringList asked = messenger.takeQuestions();
    QCOMPARE(asked, question.isEmpty() ? QStringList()
                                       : QStringList{question.arg(form->store().serverDescription())});
    const bool written = question.isEmpty() || yes;
    QCOMPARE(messenger.take(),
             written ? (QStringList{Expected::inserted, Expected::limitUpdated}) : QStringList());
    QCOMPARE(this->entries(), entries);
    QCOMPARE(this->limit(), limitStored);
    if (!written) // "No" sends nothing more
        QCOMPARE(server.statusCounter(QStringLiteral("Com_stmt_execute")), executedAtQuestion);
    QCOMPARE(form->journal().read().records.size(), journalLines + (written ? 1 : 0));
}

void PublishTest::badFieldWritesNothing_data()
{
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QString>("fileSize");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    // The seed's line, then the field and what it takes.
    const auto bad = [](const QString& text, const char* field) {
        return Expected::notValidInteger.arg(text) + u'\n' + QLatin1String(field) +
               QStringLiteral(": se espera un entero de -2147483648 a 2147483647, en decimal o en "
                              "hexadecimal ($FF, 0xFF).");
    };
    QTest::newRow("empty FileVersion") << ""
                                       << "1"
                                       << "101" << bad(QString(), "FileVersion");
    QTest::newRow("FileSize with a unit") << "1"
                                          << "12 KB"
                                          << "101" << bad("12 KB", "FileSize");
    QTest::newRow("FileSize too large") << "1"
                                        << "2147483648"
                                        << "101" << bad("2147483648", "FileSize");
    QTest::newRow("bad Version Actual") << "1"
                                        << "1"
                                        << "1.5" << bad("1.5", "Version Actual");
    QTest::newRow("trailing space in Version Actual") << "1"
                                                      << "1"
                                                      << "101 " << bad("101 ", "Version Actual");
}

void PublishTest::badFieldWritesNothing()
{
    QFETCH(QString, fileVersion);
    QFETCH(QString, fileSize);
    QFETCH(QString, limit);
    QFETCH(QString, message);
    form->readButton()->click(); // a live session: a statement sent after it would show in the counters
    messenger.take();
    prepare(form->rootTarget(), fileVersion, fileSize, limit);
    const QStringList counters{QStringLiteral("Connections"), QStringLiteral("Com_stmt_prepare"),
                               QStringLiteral("Com_stmt_execute"), QStringLiteral("Com_begin")};
    QList<qint64> before;
    for (const QString& counter : counters)
        before << server.statusCounter(counter);

    form->publishButton()->click();

    expectNothingWritten(Expected::publishFailed + message);
    // Refused before anything reached the server, not merely rolled back.
    for (qsizetype index = 0; index < counters.size(); ++index)
        QCOMPARE(server.statusCounter(counters[index]), before[index]);
}

void PublishTest::noRowForTheApplicationWritesNothing()
{
    server.exec(QStringLiteral("UPDATE velkarisver SET ApplicationId = 702"));
    prepare(form->rootTarget(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"));
    form->publishButton()->click();
    const QStringList shown = messenger.take();
    QCOMPARE(shown, QStringList{Expected::publishFailed + Expected::noApplicationRow.arg(701)});
    QCOMPARE(entries(), 1);
}

void PublishTest::refusedUpdateWritesNothing()
{
    server.exec(QStringLiteral("REVOKE UPDATE ON vkrs.velkarisver FROM 'vkop'@'127.0.0.1'"));
    prepare(form->rootTarget(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"));
    form->publishButton()->click();
    expectNothingWritten(QStringLiteral("UPDATE command denied"));
}

void PublishTest::killedSessionCostsNoPress()
{
    form->readButton()->click();
    server.killOperatorSessions();
    prepare(form->rootTarget(), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"));

    form->publishButton()->click();
    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    QCOMPARE(entries(), 2);
    QCOMPARE(limit(), 101);
}

void PublishTest::newestEntryInSight_data()
{
    QTest::addColumn<bool>("listShownBefore");
    QTest::newRow("list first read by the publish") << false;
    QTest::newRow("list shown from its top before") << true;
}

void PublishTest::newestEntryInSight()
{
    QFETCH(bool, listShownBefore);
    // Far more entries than the grid shows at once: the new one lands out of sight unless scrolled to.
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile SELECT 701, 'R', '.\\\\', CONCAT('old_', seq, '.xfs'), "
                       "seq, 10 FROM seq_1_to_60"));
    form->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form->window()));
    QTableView* grid = form->grid();
    if (listShownBefore) {
        form->readButton()->click();
        QCOMPARE(grid->verticalScrollBar()->value(), 0);
    }
    prepare(form->avatarTarget(), QStringLiteral("1205"), QStringLiteral("4096"), QStringLiteral("1205"));

    form->publishButton()->click();

    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    const QAbstractItemModel* list = grid->model();
    QCOMPARE(list->rowCount(), 62);
    const QModelIndex newest = list->index(61, 3);
    QCOMPARE(newest.data().toString(), QStringLiteral("patch.xfs"));
    // In sight as the press returns, and still once the view has laid itself out and painted.
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(newest)));
    QTest::qWait(50);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(newest)));
}

void PublishTest::roundTripsOfAPublish()
{
    // Every command that waits for the server's answer: Questions leaves out prepare, reset and ping.
    const auto waited = [&] {
        qint64 sum = 0;
        for (const QStringList& row : server.rows(
                 QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN "
                                "('Questions', 'Com_stmt_prepare', 'Com_stmt_reset', 'Com_admin_commands')")))
            sum += row.value(1).toLongLong();
        return sum;
    };
    // An account that may take a publish back, whatever the suites before this one left.
    server.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    const auto revoke = qScopeGuard(
        [&] { server.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'")); });
    const qint64 first = waited();
    const qint64 ownReading = waited() - first; // the administrator's own statement
    form->readButton()->click();
    QList<qint64> publishes;
    for (const int version : {1, 2}) {
        prepare(form->rootTarget(), QString::number(version), QStringLiteral("1"), QStringLiteral("101"));
        const qint64 before = waited();
        form->publishButton()->click();
        publishes << waited() - before - ownReading;
    }
    QCOMPARE(messenger.take().size(), 4); // inserted, limit set; twice
    QCOMPARE(entries(), 3);
    // The first publish of a session also prepares its statements. It takes and lets go the change lock
    // (two statements), reads the list once inside its transaction (the equal entries, and the list an undo
    // will require), and asks once per session whether the account may delete (the status bar offers
    // Ctrl+Z only then). The list, limit and log shown after it are what its own transaction read and
    // wrote: nothing is asked again after the change lock is let go.
    QCOMPARE(publishes, (QList<qint64>{18, 10}));
}

void PublishTest::listShownAfterAPublishIsTheServers_data()
{
    QTest::addColumn<QString>("before");
    // Others changed the list after the window read it: the grid must not be that read plus the entry.
    QTest::newRow("others' changes since the last read") << "others";
    QTest::newRow("ordered by RemoteFile, descending") << "ordered";
    QTest::newRow("the team's change log names the change") << "log";
    // The list's table cannot roll back: the change's read is not the list it leaves, so it is read again.
    QTest::newRow("a list table without transactions") << "no transactions";
}

void PublishTest::listShownAfterAPublishIsTheServers()
{
    QFETCH(QString, before);
    const QString all = QStringLiteral(
        "SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile");
    QTableView* grid = form->grid();
    form->readButton()->click();
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'M', '.\\Graphics.xfs', 'zz.xfs', 2, 20)"));
    if (before == QStringLiteral("others"))
        server.exec(QStringLiteral("DELETE FROM velkarisfile WHERE RemoteFile = 'old.xfs'"));
    if (before == QStringLiteral("ordered"))
        grid->sortByColumn(3, Qt::DescendingOrder);
    const auto restore = qScopeGuard([&] {
        server.exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
        if (before == QStringLiteral("no transactions"))
            server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=InnoDB"));
    });
    if (before == QStringLiteral("log")) {
        server.exec(Statements::ChangeLog(QStringLiteral("fetch_publisher_log")).createTable());
        server.exec(QStringLiteral("GRANT SELECT, INSERT ON vkrs.fetch_publisher_log TO 'vkop'@'127.0.0.1'"));
    }
    if (before == QStringLiteral("no transactions"))
        server.exec(QStringLiteral("ALTER TABLE velkarisfile ENGINE=MyISAM"));
    prepare(form->avatarTarget(), QStringLiteral("1205"), QStringLiteral("4096"), QStringLiteral("1205"));

    form->publishButton()->click();

    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    std::vector<QStringList> shown;
    const QAbstractItemModel* list = grid->model();
    for (int row = 0; row < list->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells << list->index(row, column).data().toString();
        shown.push_back(cells);
    }
    std::vector<QStringList> held = server.rows(all);
    QCOMPARE(held.size(), before == QStringLiteral("others") ? 2u : 3u);
    if (before == QStringLiteral("ordered"))
        std::stable_sort(held.begin(), held.end(),
                         [](const QStringList& a, const QStringList& b) { return a[3] > b[3]; });
    QCOMPARE(shown, held);
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("1205"));
    const QString newest = form->newestChangeStatus()->text();
    if (before == QStringLiteral("log"))
        QVERIFY2(newest.startsWith(QStringLiteral("Último cambio: ")) &&
                     newest.endsWith(QStringLiteral(": patch.xfs, 100 → 1205")),
                 qPrintable(newest));
    else
        QCOMPARE(newest, QString());
}

void PublishTest::undoIsOfferedOnlyWhereItCanGo_data()
{
    QTest::addColumn<bool>("mayDelete");
    QTest::newRow("an account that may delete") << true;
    QTest::newRow("an account without DELETE") << false;
}

void PublishTest::undoIsOfferedOnlyWhereItCanGo()
{
    // After a publish the status bar offers Ctrl+Z only to an account whose undo the server would take.
    QFETCH(bool, mayDelete);
    server.exec(QStringLiteral("GRANT DELETE ON vkrs.velkarisfile TO 'vkop'@'127.0.0.1'"));
    if (!mayDelete)
        server.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'"));
    const auto revoke = qScopeGuard([&] {
        if (mayDelete)
            server.exec(QStringLiteral("REVOKE DELETE ON vkrs.velkarisfile FROM 'vkop'@'127.0.0.1'"));
    });
    prepare(form->rootTarget(), QStringLiteral("1205"), QStringLiteral("1"), QStringLiteral("1205"));

    form->publishButton()->click();

    QCOMPARE(messenger.take(), (QStringList{Expected::inserted, Expected::limitUpdated}));
    QCOMPARE(form->warningStatus()->text(),
             mayDelete ? QStringLiteral("Ctrl+Z deshace esta publicación.") : QString());
}

QTEST_MAIN(PublishTest)
#include "tst_window_publish.moc"
