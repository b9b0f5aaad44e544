#include "core/Grants.h"
#include "core/Journal.h"
#include "platform/Platform.h"
#include "store/DatabaseError.h"
#include "store/FetchColumns.h"
#include "store/FetchList.h"
#include "store/FetchStore.h"
#include "store/NamedParameters.h"
#include "store/ServerAddress.h"
#include "store/Statements.h"
#include "tests/support/TestServer.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <future>
#include <memory>
#include <thread>

// The store against the private MariaDB; every effect is checked through a separate administrator session.
class StoreTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        server.resetTables();
        store = std::make_unique<FetchStore>(server.operatorSettings());
        fetchList = std::make_unique<FetchList>();
    }
    void cleanup()
    {
        store.reset();
        fetchList.reset();
    }

    void readsTheLimitOfTheApplication_data();
    void readsTheLimitOfTheApplication();
    void nullLimitIsNoLimit();
    void sessionRefusesPacketsPastItsLimit();
    void listsEveryRowWithItsColumns();
    void listsAnEmptyTableWithItsTitles();
    void insertsTextUnchanged_data();
    void insertsTextUnchanged();
    void insertsTwiceAsTwoRows();
    void updateCountsRowsMatched();
    void newStatementOnTheListSlotEmptiesTheListFirst();
    void unreachableServerFailsAndStaysClosed();
    void refusedLoginIsRetriedByTheNextCall();
    void droppedConnectionIsReopenedByTheNextCall();
    void transactionRollsBackUnlessCommitted();
    void listHoldsWhatTheServerHolds_data();
    void listHoldsWhatTheServerHolds();
    void streamedRowsAreTheListedRows();
    void failureWhileRowsStreamKeepsTheServersWords_data();
    void failureWhileRowsStreamKeepsTheServersWords();
    void statementsArePreparedOncePerSession();
    void localFilesAreNeverSent();
    void passwordIsNeverSentInClear();
    void everythingNamingTheColumnsFollowsTheirDescription();

private:
    TestServer server;
    std::unique_ptr<FetchStore> store;
    // The list the store's reads fill, as a front end holds it.
    std::unique_ptr<FetchList> fetchList;
};

void StoreTest::readsTheLimitOfTheApplication_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QVariant>("expected"); // invalid: no row for the application

    QTest::newRow("empty table") << QString() << QVariant();
    QTest::newRow("only 701") << "(701, 42)" << QVariant(42);
    QTest::newRow("701 after others") << "(5, 9), (700, 8), (701, 7), (702, 6)" << QVariant(7);
    QTest::newRow("others only") << "(5, 9), (702, 6)" << QVariant();
    QTest::newRow("negative") << "(701, -2147483648)" << QVariant(-2147483648LL);
    QTest::newRow("zero") << "(701, 0)" << QVariant(0);
}

void StoreTest::readsTheLimitOfTheApplication()
{
    QFETCH(QString, rows);
    QFETCH(QVariant, expected);
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    if (!rows.isEmpty())
        server.exec(QStringLiteral("INSERT INTO velkarisver VALUES ") + rows);

    const std::optional<std::int32_t> limit = store->readVersionLimit(701);

    QCOMPARE(limit.has_value(), expected.isValid());
    if (limit)
        QCOMPARE(qint64(*limit), expected.toLongLong());
}

void StoreTest::nullLimitIsNoLimit()
{
    // Read twice on one session: the second read must not show what the first left in the buffer.
    server.exec(QStringLiteral("ALTER TABLE velkarisver MODIFY VersionLimit INT NULL"));
    const auto restore = qScopeGuard([&] {
        server.resetTables();
        server.exec(QStringLiteral("ALTER TABLE velkarisver MODIFY VersionLimit INT NOT NULL"));
    });
    QCOMPARE(store->readVersionLimit(701), std::optional<std::int32_t>(100));
    server.exec(QStringLiteral("UPDATE velkarisver SET VersionLimit = NULL"));

    QCOMPARE(store->readVersionLimit(701), std::optional<std::int32_t>());
}

void StoreTest::sessionRefusesPacketsPastItsLimit()
{
    // A server, hostile or not, cannot make the tool take in a packet past 64 MiB.
    server.exec(QStringLiteral("SET GLOBAL max_allowed_packet = 128 * 1024 * 1024"));
    const auto restore =
        qScopeGuard([&] { server.exec(QStringLiteral("SET GLOBAL max_allowed_packet = DEFAULT")); });
    mariadb::Session session(server.operatorSettings(),
                             ServerAddress{QStringLiteral("127.0.0.1"), server.port()});
    QCOMPARE(session.rows("SELECT LENGTH(REPEAT('x', 60 * 1024 * 1024))").front().front(),
             QStringLiteral("62914560"));

    try {
        session.rows("SELECT REPEAT('x', 70 * 1024 * 1024)");
        QFAIL("a 70 MiB row was taken in");
    } catch (const DatabaseError& error) {
        // The library drops the connection at a packet past its limit.
        QVERIFY2(error.connectionLost(), qPrintable(error.message()));
    }
}

void StoreTest::listsEveryRowWithItsColumns()
{
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'a.xfs', 1, 10), "
                               "(702, 'M', '.\\\\Graphics.xfs', 'b.xfs', -2, 0)"));
    store->listFetchEntries(*fetchList);

    QAbstractItemModel& list = *fetchList;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QStringList titles{"ApplicationId", "Verb",        "LocalFileOrDir",
                             "RemoteFile",    "FileVersion", "FileSize"};
    QCOMPARE(list.columnCount(), titles.size());
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(list.headerData(column, Qt::Horizontal).toString(), titles[column]);
    QCOMPARE(list.rowCount(), 2);
    const auto cell = [&](int row, int column) { return list.data(list.index(row, column)).toString(); };
    QCOMPARE((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5)}),
             (QStringList{"701", "R", ".\\", "a.xfs", "1", "10"}));
    QCOMPARE((QStringList{cell(1, 0), cell(1, 2), cell(1, 4), cell(1, 5)}),
             (QStringList{"702", ".\\Graphics.xfs", "-2", "0"}));
}

void StoreTest::listsAnEmptyTableWithItsTitles()
{
    store->listFetchEntries(*fetchList);
    QCOMPARE(fetchList->rowCount(), 0);
    QCOMPARE(fetchList->columnCount(), 6);
    QCOMPARE(fetchList->headerData(3, Qt::Horizontal).toString(), QStringLiteral("RemoteFile"));
}

void StoreTest::insertsTextUnchanged_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("backslash") << QStringLiteral(".\\Avatar.xfs");
    QTest::newRow("quotes") << QStringLiteral("it's \"quoted\"");
    QTest::newRow("comment and statement") << QStringLiteral("x'); DELETE FROM velkarisfile; -- ");
    QTest::newRow("4-byte UTF-8") << QStringLiteral("Ñandú 🎮 ✓.xfs");
    QTest::newRow("empty") << QString();
}

void StoreTest::insertsTextUnchanged()
{
    QFETCH(QString, text);
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (1, 'R', 'keep', 'keep', 1, 1)"));

    store->insertFetchEntry({701, text, text, text, 5, 6});

    const auto rows = server.rows(QStringLiteral("SELECT Verb, LocalFileOrDir, RemoteFile, FileVersion, "
                                                 "FileSize FROM velkarisfile WHERE ApplicationId = 701"));
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0], (QStringList{text, text, text, "5", "6"}));
    QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(), 2);
    store->listFetchEntries(*fetchList);
    QCOMPARE(fetchList->data(fetchList->index(1, 3)).toString(), text);
}

void StoreTest::insertsTwiceAsTwoRows()
{
    const FetchEntry entry{701, "R", ".\\", "same.xfs", 3, 4};
    store->insertFetchEntry(entry);
    store->insertFetchEntry(entry);
    QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'same.xfs'"))
                 .toInt(),
             2);
}

void StoreTest::updateCountsRowsMatched()
{
    server.exec(QStringLiteral("INSERT INTO velkarisver VALUES (5, 50)"));
    QCOMPARE(store->updateVersionLimit(701, 120), 1);
    QCOMPARE(store->updateVersionLimit(701, 120), 1); // same value: matched, though nothing changed
    QCOMPARE(store->updateVersionLimit(999, 7), 0);
    QCOMPARE(server.rows(QStringLiteral("SELECT ApplicationId, VersionLimit FROM velkarisver ORDER BY 1")),
             (std::vector<QStringList>{{"5", "50"}, {"701", "120"}}));
}

void StoreTest::newStatementOnTheListSlotEmptiesTheListFirst()
{
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'a.xfs', 1, 10)"));
    store->listFetchEntries(*fetchList);
    QCOMPARE(fetchList->rowCount(), 1);

    QVariant limitWhenEmptied;
    connect(fetchList.get(), &QAbstractItemModel::modelReset, this, [&] {
        if (fetchList->rowCount() == 0)
            limitWhenEmptied = server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver"));
    });
    store->updateVersionLimit(701, 555);

    QCOMPARE(fetchList->rowCount(), 0);
    QCOMPARE(limitWhenEmptied.toInt(), 100); // the list emptied before the update ran
    QCOMPARE(server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 555);
}

void StoreTest::unreachableServerFailsAndStaysClosed()
{
    ConnectionSettings settings = server.operatorSettings();
    settings.port = TestServer::closedPort();
    FetchStore unreachable(settings);

    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            unreachable.readVersionLimit(701);
            QFAIL("reading from a closed port succeeded");
        } catch (const DatabaseError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("Can't connect")), qPrintable(error.message()));
            QVERIFY(!error.message().contains(settings.password));
        }
        QVERIFY(!unreachable.isConnected());
    }
}

void StoreTest::refusedLoginIsRetriedByTheNextCall()
{
    server.exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' ACCOUNT LOCK"));
    try {
        store->connect();
        server.exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' ACCOUNT UNLOCK"));
        QFAIL("a locked account connected");
    } catch (const DatabaseError& error) {
        server.exec(QStringLiteral("ALTER USER 'vkop'@'127.0.0.1' ACCOUNT UNLOCK"));
        QVERIFY2(error.message().contains(QStringLiteral("locked")), qPrintable(error.message()));
    }
    QVERIFY(!store->isConnected());
    QCOMPARE(store->readVersionLimit(701), std::optional<std::int32_t>(100));
    QVERIFY(store->isConnected());
}

void StoreTest::droppedConnectionIsReopenedByTheNextCall()
{
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'a.xfs', 1, 10)"));
    store->listFetchEntries(*fetchList);
    server.killOperatorSessions();

    QVERIFY_THROWS_EXCEPTION(DatabaseError, store->readVersionLimit(701));
    QVERIFY(!store->isConnected());
    QCOMPARE(fetchList->rowCount(), 1); // the failing call leaves the list as it was

    QCOMPARE(store->readVersionLimit(701), std::optional<std::int32_t>(100));
    store->listFetchEntries(*fetchList);
    QCOMPARE(fetchList->rowCount(), 1);
}

void StoreTest::transactionRollsBackUnlessCommitted()
{
    {
        FetchStore::Transaction transaction(*store);
        store->insertFetchEntry({701, "R", ".\\", "gone.xfs", 1, 1});
        store->updateVersionLimit(701, 300);
    }
    QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(), 0);
    QCOMPARE(server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 100);
    {
        FetchStore::Transaction transaction(*store);
        store->insertFetchEntry({701, "R", ".\\", "kept.xfs", 1, 1});
        store->updateVersionLimit(701, 300);
        transaction.commit();
    }
    QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(), 1);
    QCOMPARE(server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(), 300);
}

void StoreTest::listHoldsWhatTheServerHolds_data()
{
    QTest::addColumn<QString>("textColumns");     // LocalFileOrDir and RemoteFile
    QTest::addColumn<QStringList>("remoteFiles"); // one row each
    QTest::addColumn<QStringList>("localFiles");  // the same rows' LocalFileOrDir; .\ where none is given

    const QString varchar = QStringLiteral("VARCHAR(255) NOT NULL");
    const QString text = QStringLiteral("TEXT NOT NULL");
    QTest::newRow("empty") << varchar << QStringList() << QStringList();
    QTest::newRow("one row") << varchar << QStringList{"a.xfs"} << QStringList();
    QTest::newRow("tabs, quotes, 4-byte UTF-8")
        << varchar << QStringList{"tab\there.xfs", "it's \"quoted\".xfs", "🎮 Ñandú.xfs", "", "line\nbreak"}
        << QStringList();
    QTest::newRow("longer than any value before it")
        << text
        << QStringList{"short.xfs", QString(5000, u'x'), "short again.xfs",
                       QStringLiteral("🎮").repeated(16000)}
        << QStringList();
    QTest::newRow("two long values in one row")
        << text << QStringList{"short.xfs", QString(5000, u'r'), "after.xfs"}
        << QStringList{".\\", QString(5000, u'l'), ".\\Avatar.xfs"};
    // A length is kept in one byte below 128 and in two below 16384.
    QTest::newRow("lengths at the edges of their prefix")
        << text
        << QStringList{QString(127, u'a'), QString(128, u'b'), QString(129, u'c'), QString(16383, u'd'),
                       QString(16384, u'e')}
        << QStringList{QString(128, u'p'), QString(127, u'q'), QString(128, u'p'), QString(16384, u'r'),
                       QString(16383, u's')};
}

void StoreTest::listHoldsWhatTheServerHolds()
{
    QFETCH(QString, textColumns);
    QFETCH(QStringList, remoteFiles);
    QFETCH(QStringList, localFiles);
    server.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY LocalFileOrDir %1, MODIFY RemoteFile %1")
                    .arg(textColumns));
    const auto restoreColumns = qScopeGuard([&] {
        server.exec(QStringLiteral("DELETE FROM velkarisfile"));
        server.exec(QStringLiteral("ALTER TABLE velkarisfile MODIFY LocalFileOrDir VARCHAR(255) NOT NULL, "
                                   "MODIFY RemoteFile VARCHAR(255) NOT NULL"));
    });
    const auto quoted = [](QString text) {
        return text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
            .replace(QStringLiteral("'"), QStringLiteral("\\'"));
    };
    for (int row = 0; row < remoteFiles.size(); ++row) {
        server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (%1, 'R', '%2', '%3', %4, %5)")
                        .arg(QString::number(row + 1), quoted(localFiles.value(row, QStringLiteral(".\\"))),
                             quoted(remoteFiles[row]), QString::number(-row),
                             QString::number(2147483647 - row)));
    }

    store->listFetchEntries(*fetchList);
    const auto expected = server.rows(QStringLiteral("SELECT * FROM velkarisfile"));

    QAbstractItemModel& list = *fetchList;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(list.columnCount(), 6);
    QCOMPARE(list.rowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < list.rowCount(); ++row) {
        QStringList shown;
        for (int column = 0; column < 6; ++column)
            shown << list.data(list.index(row, column)).toString();
        QCOMPARE(shown, expected[static_cast<std::size_t>(row)]);
    }
}

void StoreTest::streamedRowsAreTheListedRows()
{
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'a.xfs', 1, 10), "
                               "(702, 'M', '.\\\\Graphics.xfs', '🎮.xfs', -2, 0)"));
    QStringList titles;
    std::vector<QStringList> streamed;
    store->streamFetchEntries([&](const QStringList& columns) { titles = columns; },
                              [&](std::span<const mariadb::Cell> cells) {
                                  QStringList row;
                                  for (std::size_t column = 0; column < cells.size(); ++column) {
                                      const bool number = FetchColumns::integer(column);
                                      row << (number
                                                  ? QString::number(cells[column].number)
                                                  : QString::fromUtf8(cells[column].text.data(),
                                                                      qsizetype(cells[column].text.size())));
                                  }
                                  streamed.push_back(row);
                              });
    QCOMPARE(titles, (QStringList{"ApplicationId", "Verb", "LocalFileOrDir", "RemoteFile", "FileVersion",
                                  "FileSize"}));
    QCOMPARE(streamed, server.rows(QStringLiteral("SELECT * FROM velkarisfile")));
    QCOMPARE(fetchList->rowCount(), 0); // streaming holds nothing
}

void StoreTest::failureWhileRowsStreamKeepsTheServersWords_data()
{
    QTest::addColumn<QString>("read");
    QTest::newRow("prepared") << "prepared";
    QTest::newRow("text, waiting for each row") << "text";
    QTest::newRow("text, without blocking (the window's)") << "text without waiting";
}

void StoreTest::failureWhileRowsStreamKeepsTheServersWords()
{
    QFETCH(QString, read);
    // The server fails on the second row, after the first has gone out: its error arrives while the rows are
    // read, as a cluster's abort of the transaction does.
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'a.xfs', 1, 10), "
                               "(702, 'R', '.\\\\', 'b.xfs', 1, 10), (702, 'R', '.\\\\', 'c.xfs', 1, 10)"));
    mariadb::Session session(server.operatorSettings(),
                             ServerAddress{QStringLiteral("127.0.0.1"), server.port()});
    const QString failing = QStringLiteral(
        "SELECT (SELECT i.FileSize FROM velkarisfile i WHERE i.ApplicationId = o.ApplicationId) FROM "
        "velkarisfile o");
    int rows = 0;
    try {
        if (read == QLatin1String("prepared")) {
            mariadb::PreparedStatement statement(session, failing, {true});
            statement.execute();
            statement.forEachRow([&](std::span<const mariadb::Cell>) { ++rows; });
        } else {
            using Step = mariadb::StreamedResult::Step;
            mariadb::StreamedResult result(session, failing.toUtf8(), {true});
            if (read == QLatin1String("text")) {
                while (result.next() == Step::Row)
                    ++rows;
            } else {
                QVERIFY(session.nonBlocking());
                for (Step step = result.tryNext(); step != Step::End;) {
                    if (step == Step::Row) {
                        ++rows;
                        step = result.tryNext();
                        continue;
                    }
                    const platform::SocketReady ready = platform::waitForSocket(
                        result.socket(), result.waitsForRead(), result.waitsForWrite(), result.waitMs());
                    step = result.resume(ready.readable, ready.writable, !ready.readable && !ready.writable);
                }
            }
        }
        QFAIL("the server's failure went unseen");
    } catch (const DatabaseError& error) {
        QCOMPARE(rows, 1);
        QCOMPARE(error.code(), 1242u);
        QCOMPARE(error.message(), QStringLiteral("Subquery returns more than 1 row"));
    }
}

void StoreTest::statementsArePreparedOncePerSession()
{
    const auto counter = [&](const char* name) { return server.statusCounter(QString::fromLatin1(name)); };
    store->readVersionLimit(701);
    const qint64 prepares = counter("Com_stmt_prepare");
    const qint64 executes = counter("Com_stmt_execute");
    const qint64 resets = counter("Com_stmt_reset");

    for (int press = 0; press < 3; ++press) {
        store->readVersionLimit(701);
        store->listFetchEntries(*fetchList);
    }

    // The limit's statement was prepared by the first read; the list's has no parameters and goes as text,
    // read in the text protocol, so it is neither prepared nor executed as a prepared statement.
    QCOMPARE(counter("Com_stmt_prepare") - prepares, 0);
    QCOMPARE(counter("Com_stmt_execute") - executes, 3);
    QCOMPARE(counter("Com_stmt_reset") - resets, 0);
}

void StoreTest::localFilesAreNeverSent()
{
    // The server allows LOAD DATA LOCAL; only the session's own option stops a server asking for a file.
    QCOMPARE(server.scalar(QStringLiteral("SELECT @@local_infile")).toInt(), 1);
    const ConnectionSettings settings = server.operatorSettings();
    mariadb::Session session(settings, ServerAddress{settings.host, settings.port});
    try {
        session.execute(QByteArrayLiteral("LOAD DATA LOCAL INFILE '/etc/hostname' INTO TABLE velkarisfile"));
        QFAIL("a local file was sent");
    } catch (const DatabaseError& error) {
        QVERIFY2(error.message().contains(QStringLiteral("not allowed")), qPrintable(error.message()));
    }
    QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(), 0);
}

void StoreTest::passwordIsNeverSentInClear()
{
    // A hostile server greets with the plugin that has the client send the password as it is, and keeps
    // whatever the client answers.
    QByteArray greeting;
    greeting += '\x0a';
    greeting += QByteArrayLiteral("5.5.5-10.11.0-hostile") + '\0';
    greeting += QByteArray("\x01\x00\x00\x00", 4); // connection id
    greeting += QByteArrayLiteral("abcdefgh") + '\0';
    greeting += QByteArray("\x00\xa2", 2); // protocol 4.1, secure connection, transactions
    greeting += '\x2d';                    // utf8mb4
    greeting += QByteArray("\x02\x00", 2); // status
    greeting += QByteArray("\x08\x00", 2); // plugin authentication
    greeting += '\x15';
    greeting += QByteArray(10, '\0');
    greeting += QByteArrayLiteral("ijklmnopqrst") + '\0';
    greeting += QByteArrayLiteral("mysql_clear_password") + '\0';
    const QByteArray packet =
        QByteArray(1, static_cast<char>(greeting.size())) + QByteArray(3, '\0') + greeting;

    std::promise<quint16> listening;
    QByteArray answered;
    std::thread hostile([&] {
        QTcpServer listener;
        listener.listen(QHostAddress::LocalHost);
        listening.set_value(listener.serverPort());
        if (!listener.waitForNewConnection(10000))
            return;
        std::unique_ptr<QTcpSocket> client(listener.nextPendingConnection());
        client->write(packet);
        client->waitForBytesWritten(2000);
        while (client->waitForReadyRead(1000))
            answered += client->readAll();
    });

    ConnectionSettings settings = server.operatorSettings();
    settings.port = listening.get_future().get();
    settings.password = QStringLiteral("clear-text-canary");
    std::optional<QString> refusal;
    try {
        mariadb::Session session(settings, ServerAddress{settings.host, settings.port});
    } catch (const DatabaseError& error) {
        refusal = error.message();
    }
    hostile.join();

    QVERIFY(refusal);
    QVERIFY2(refusal->contains(QStringLiteral("mysql_clear_password")), qPrintable(*refusal));
    QVERIFY2(!answered.contains(settings.password.toUtf8()), answered.constData());
}

void StoreTest::everythingNamingTheColumnsFollowsTheirDescription()
{
    // The columns are described once; what names them anywhere else is made from that, in that order.
    const QStringList described = FetchColumns::names();
    QCOMPARE(described, (QStringList{"ApplicationId", "Verb", "LocalFileOrDir", "RemoteFile", "FileVersion",
                                     "FileSize"}));
    // The server's own names for what the list statement reads.
    store->listFetchEntries(*fetchList);
    QStringList titles;
    for (int column = 0; column < fetchList->columnCount(); ++column)
        titles << fetchList->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(titles, described);
    // The insert's markers, and the same-entry predicate's, in the statements as sent.
    QCOMPARE(toPositional(Statements::insertFetchEntry.text).names, described);
    QCOMPARE(toPositional(Statements::sameEntry).names, described);
    QCOMPARE(toPositional(Statements::deleteOneEntry.text).names, described);
    // What the journal writes of an entry, and the grants a publish needs on the list.
    QStringList keys = entryToJson(FetchEntry{}).keys();
    QStringList sorted = described;
    keys.sort();
    sorted.sort();
    QCOMPARE(keys, sorted);
    for (const NeededPrivilege& privilege : privilegesPublishNeeds()) {
        if (privilege.table == QLatin1String("velkarisfile"))
            QCOMPARE(privilege.columns, described);
    }
    // An entry's values go through their columns and back unchanged.
    const FetchEntry entry{
        701, QStringLiteral("M"), QStringLiteral(".\\Graphics.xfs"), QStringLiteral("g.xfs"), 5, 6};
    FetchEntry copy;
    for (std::size_t column = 0; column < FetchColumns::count; ++column)
        copy.setValue(column, entry.value(column));
    QCOMPARE(copy, entry);
    QCOMPARE(entryFromJson(entryToJson(entry)), entry);
}

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store_fetchstore.moc"
