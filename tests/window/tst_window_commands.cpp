#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The commands behind the buttons and the timer, driven through the real window against the private
// server; messages are recorded in order, and the server is inspected through a separate session.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        server.resetTables(100);
        server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'old.xfs', 1, 10)"));
        chooser = ScriptedFileChooser();
        form = makeForm(server.operatorSettings());
    }
    void cleanup() { form.reset(); }

    void connectReportsSuccessEveryTime();
    void connectReportsTheServersRefusal();
    void readShowsLimitAndList_data();
    void readShowsLimitAndList();
    void readOverwritesTypedLimit();
    void readWithServerUnreachable();
    void readPassesOverAClosedFirstServer();
    void killedSessionCostsNoPress_data();
    void killedSessionCostsNoPress();

    void targetChoiceFillsVerbAndPath_data();
    void targetChoiceFillsVerbAndPath();
    void targetFollowsAChangeOnTheNextTick();
    void timerAppliesTheChoiceWithinOneTick();

    void chosenFileFillsNameAndSize_data();
    void chosenFileFillsNameAndSize();
    void chosenFileThatCannotBeUsedChangesNothing_data();
    void chosenFileThatCannotBeUsedChangesNothing();

private:
    std::unique_ptr<TestWindow> makeForm(const ConnectionSettings& settings)
    {
        messenger.take();
        return std::make_unique<TestWindow>(settings, messenger, chooser);
    }
    int gridRows() const { return form->grid()->model() ? form->grid()->model()->rowCount() : -1; }

    TestServer server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    std::unique_ptr<TestWindow> form;
};

void CommandsTest::connectReportsSuccessEveryTime()
{
    QTest::mouseClick(form->connectButton(), Qt::LeftButton);
    QTest::mouseClick(form->connectButton(), Qt::LeftButton);
    QCOMPARE(messenger.take(), QStringList({Expected::connected, Expected::connected}));
}

void CommandsTest::connectReportsTheServersRefusal()
{
    ConnectionSettings wrong = server.operatorSettings();
    wrong.password = QStringLiteral("wrong-password-123");
    form = makeForm(wrong);
    form->connectButton()->click();
    const QStringList shown = messenger.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::connectFailed + QStringLiteral("Access denied for user 'vkop'")),
             qPrintable(shown[0]));
    // The seed's line first, what to do below it.
    QCOMPARE(shown[0].count(u'\n'), 1);
    QVERIFY2(shown[0].section(u'\n', 1).startsWith(
                 QStringLiteral("127.0.0.1:%1 no acepta el usuario o la contraseña: revise user y password")
                     .arg(wrong.port)),
             qPrintable(shown[0]));
    QVERIFY(!shown[0].contains(wrong.password));
}

void CommandsTest::readShowsLimitAndList_data()
{
    QTest::addColumn<QString>("versionRows");
    QTest::addColumn<QString>("limitShown");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("limit of 701") << "(701, 1204)"
                                  << "1204" << QStringList();
    QTest::newRow("negative") << "(701, -5)"
                              << "-5" << QStringList();
    QTest::newRow("zero") << "(701, 0)"
                          << "0" << QStringList();
    QTest::newRow("largest") << "(701, 2147483647)"
                             << "2147483647" << QStringList();
    QTest::newRow("701 among others") << "(1, 11), (701, 77), (900, 99)"
                                      << "77" << QStringList();
    QTest::newRow("empty table") << ""
                                 << "typed" << QStringList{Expected::noVersionLimit};
    QTest::newRow("no row for 701") << "(1, 11)"
                                    << "typed" << QStringList{Expected::noVersionLimit};
}

void CommandsTest::readShowsLimitAndList()
{
    QFETCH(QString, versionRows);
    QFETCH(QString, limitShown);
    QFETCH(QStringList, messages);
    server.exec(QStringLiteral("DELETE FROM velkarisver"));
    if (!versionRows.isEmpty())
        server.exec(QStringLiteral("INSERT INTO velkarisver VALUES ") + versionRows);
    form->versionLimitEdit()->setText(QStringLiteral("typed"));

    QTest::mouseClick(form->readButton(), Qt::LeftButton);

    QCOMPARE(messenger.take(), messages);
    QCOMPARE(form->versionLimitEdit()->text(), limitShown);
    QCOMPARE(gridRows(), 1); // the list is read whether or not a limit was found
    QAbstractItemModel* grid = form->grid()->model();
    QAbstractItemModelTester tester(grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid->data(grid->index(0, 3)).toString(), QStringLiteral("old.xfs"));
    QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), QStringLiteral("LocalFileOrDir"));
}

void CommandsTest::readOverwritesTypedLimit()
{
    form->readButton()->click();
    form->versionLimitEdit()->setText(QStringLiteral("555"));
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', 'new.xfs', 2, 20)"));
    QAbstractItemModel* boundBefore = form->grid()->model();

    form->readButton()->click();

    QVERIFY(messenger.take().isEmpty());
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("100"));
    QCOMPARE(form->grid()->model(), boundBefore);
    QCOMPARE(gridRows(), 2);
}

void CommandsTest::readWithServerUnreachable()
{
    ConnectionSettings unreachable = server.operatorSettings();
    unreachable.port = TestServer::closedPort();
    form = makeForm(unreachable);
    form->versionLimitEdit()->setText(QStringLiteral("typed"));

    form->readButton()->click();

    const QStringList shown = messenger.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown[0].startsWith(Expected::readFailed + QStringLiteral("Can't connect to server on '127.0.0.1'")),
        qPrintable(shown[0]));
    QCOMPARE(shown[0].count(u'\n'), 1);
    QVERIFY2(
        shown[0].section(u'\n', 1).startsWith(
            QStringLiteral("No hay servidor en 127.0.0.1:%1 o no acepta conexiones").arg(unreachable.port)),
        qPrintable(shown[0]));
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("typed"));
    QCOMPARE(form->grid()->model(), nullptr);
}

void CommandsTest::readPassesOverAClosedFirstServer()
{
    ConnectionSettings list = server.operatorSettings();
    const QString used = QStringLiteral("127.0.0.1:%1").arg(server.port());
    list.host = QStringLiteral("127.0.0.1:%1,%2").arg(TestServer::closedPort()).arg(used);
    form = makeForm(list);

    form->readButton()->click();

    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("100"));
    QCOMPARE(gridRows(), 1);
    QCOMPARE(form->serverStatus()->text(), QStringLiteral("Servidor: %1/vkrs").arg(used));
}

void CommandsTest::killedSessionCostsNoPress_data()
{
    QTest::addColumn<Role>("button");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("ConectarDB") << Role(&TForm1::connectButton) << QStringList{Expected::connected};
    QTest::newRow("Obtener datos") << Role(&TForm1::readButton) << QStringList();
}

void CommandsTest::killedSessionCostsNoPress()
{
    QFETCH(Role, button);
    QFETCH(QStringList, messages);
    form->readButton()->click();
    server.killOperatorSessions(); // as KILL, wait_timeout or a restart would
    form->versionLimitEdit()->setText(QStringLiteral("typed"));

    form->control<QPushButton>(button)->click();

    QCOMPARE(messenger.take(), messages);
    // What was said is true: the session is there, and the next read works without another connection.
    QCOMPARE(
        server
            .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'vkop'"))
            .toInt(),
        1);
    const qint64 connections = server.statusCounter(QStringLiteral("Connections"));
    form->readButton()->click();
    QVERIFY(messenger.take().isEmpty());
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("100"));
    QCOMPARE(gridRows(), 1);
    QCOMPARE(server.statusCounter(QStringLiteral("Connections")), connections);
}

void CommandsTest::targetChoiceFillsVerbAndPath_data()
{
    QTest::addColumn<Role>("button");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("path");
    QTest::newRow("root folder") << Role::target(0) << "R"
                                 << ".\\";
    QTest::newRow("avatar") << Role::target(1) << "R"
                            << ".\\Avatar.xfs";
    QTest::newRow("graphics") << Role::target(2) << "M"
                              << ".\\Graphics.xfs";
    QTest::newRow("sound") << Role::target(3) << "R"
                           << ".\\sound.xfs";
}

void CommandsTest::targetChoiceFillsVerbAndPath()
{
    QFETCH(Role, button);
    QFETCH(QString, verb);
    QFETCH(QString, path);
    form->control<QRadioButton>(button)->setChecked(true);
    form->tick();
    QCOMPARE(form->verbEdit()->text(), verb);
    QCOMPARE(form->localFileEdit()->text(), path);
}

void CommandsTest::targetFollowsAChangeOnTheNextTick()
{
    form->tick();
    QCOMPARE(form->verbEdit()->text(), QString()); // nothing chosen: nothing written
    form->graphicsTarget()->setChecked(true);
    form->tick();
    form->rootTarget()->setChecked(true);
    form->tick();
    QCOMPARE(form->verbEdit()->text(), QStringLiteral("R"));
    QCOMPARE(form->localFileEdit()->text(), QStringLiteral(".\\"));
}

void CommandsTest::timerAppliesTheChoiceWithinOneTick()
{
    QTest::mouseClick(form->graphicsTarget(), Qt::LeftButton);
    form->verbEdit()->clear(); // undo the immediate update, so only the timer can fill it again
    QTRY_COMPARE_WITH_TIMEOUT(form->verbEdit()->text(), QStringLiteral("M"), 1500);
    QCOMPARE(form->localFileEdit()->text(), QStringLiteral(".\\Graphics.xfs"));
}

void CommandsTest::chosenFileFillsNameAndSize_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty file") << "empty.xfs" << qint64(0);
    QTest::newRow("deep folder") << "a/b/c/d/Sound_1204.xfs" << qint64(1234);
    QTest::newRow("largest size") << "huge.xfs" << qint64(2147483647); // sparse: no disk used
    QTest::newRow("name with spaces and accents") << "parche de sonido ñ.xfs" << qint64(7);
}

void CommandsTest::chosenFileFillsNameAndSize()
{
    QFETCH(QString, relativePath);
    QFETCH(qint64, size);
    QTemporaryDir folder;
    const QString path = folder.filePath(relativePath);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    file.close();
    chooser.path = path;

    QTest::mouseClick(form->chooseFileButton(), Qt::LeftButton);

    QCOMPARE(chooser.calls, 1);
    QVERIFY(messenger.take().isEmpty());
    QCOMPARE(form->remoteFileEdit()->text(), QFileInfo(relativePath).fileName());
    QCOMPARE(form->fileSizeEdit()->text(), QString::number(size));
}

void CommandsTest::chosenFileThatCannotBeUsedChangesNothing_data()
{
    QTest::addColumn<QString>("name");    // empty: the operator cancels
    QTest::addColumn<qint64>("size");     // negative: the file does not exist
    QTest::addColumn<QString>("message"); // %1: the chosen path
    QTest::newRow("cancelled") << QString() << qint64(-1) << QString();
    QTest::newRow("missing") << "missing.xfs" << qint64(-1) << Expected::fileLookupFailed + "\n%1: no existe";
    QTest::newRow("below a missing folder")
        << "gone/missing.xfs" << qint64(-1) << Expected::fileLookupFailed + "\n%1: no existe";
    QTest::newRow("2 GiB") << "big.xfs" << qint64(2147483648) << Expected::fileTooLarge.arg(2147483648);
}

void CommandsTest::chosenFileThatCannotBeUsedChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    QTemporaryDir folder;
    if (!name.isEmpty())
        chooser.path = folder.filePath(name);
    if (size >= 0) {
        QFile file(*chooser.path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
    }
    form->remoteFileEdit()->setText(QStringLiteral("before.xfs"));
    form->fileSizeEdit()->setText(QStringLiteral("99"));

    form->chooseFileButton()->click();

    QCOMPARE(messenger.take(), message.isEmpty()
                                   ? QStringList()
                                   : QStringList{message.replace(QStringLiteral("%1"), *chooser.path)});
    QCOMPARE(form->remoteFileEdit()->text(), QStringLiteral("before.xfs"));
    QCOMPARE(form->fileSizeEdit()->text(), QStringLiteral("99"));
}

QTEST_MAIN(CommandsTest)
#include "tst_window_commands.moc"
