#include "app/TForm1.h"
#include "core/Texts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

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
        form = std::make_unique<TForm1>(server.operatorSettings(), messenger, chooser);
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
    void publishingTwiceAddsTwoRows();
    void badFieldWritesNothing_data();
    void badFieldWritesNothing();
    void noRowForTheApplicationWritesNothing();
    void refusedUpdateWritesNothing();
    void lostConnectionWritesNothingAndNextPressWorks();

private:
    void prepare(QRadioButton* target, const QString& fileVersion, const QString& fileSize,
                 const QString& limit)
    {
        target->setChecked(true);
        form->Timer1Timer();
        form->filesxfs->setText(QStringLiteral("patch.xfs"));
        form->sEdit4->setText(fileVersion);
        form->FileSize->setText(fileSize);
        form->sEdit5->setText(limit);
    }
    int entries() { return server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile")).toInt(); }
    int limit() { return server.scalar(QStringLiteral("SELECT VersionLimit FROM velkarisver")).toInt(); }
    void expectNothingWritten(const QString& reason)
    {
        const QStringList shown = messenger.take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(Texts::publishFailed), qPrintable(shown[0]));
        QVERIFY2(shown[0].contains(reason), qPrintable(shown[0]));
        QCOMPARE(entries(), 1);
        QCOMPARE(limit(), 100);
    }

    TestServer server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    std::unique_ptr<TForm1> form;
};

void PublishTest::publishesForEachTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("root folder") << "sRadioButton1"
                                 << QStringList{"701", "R", ".\\", "patch.xfs", "1205", "4096"};
    QTest::newRow("avatar") << "sRadioButton2"
                            << QStringList{"701", "R", ".\\Avatar.xfs", "patch.xfs", "1205", "4096"};
    QTest::newRow("graphics") << "sRadioButton3"
                              << QStringList{"701", "M", ".\\Graphics.xfs", "patch.xfs", "1205", "4096"};
    QTest::newRow("sound") << "sRadioButton4"
                           << QStringList{"701", "R", ".\\sound.xfs", "patch.xfs", "1205", "4096"};
}

void PublishTest::publishesForEachTarget()
{
    QFETCH(QString, target);
    QFETCH(QStringList, row);
    prepare(form->findChild<QRadioButton*>(target), QStringLiteral("1205"), QStringLiteral("$1000"),
            QStringLiteral("1205"));

    QTest::mouseClick(form->sButton4, Qt::LeftButton);

    QCOMPARE(messenger.take(), (QStringList{Texts::inserted, Texts::limitUpdated}));
    const auto rows = server.rows(QStringLiteral(
        "SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, FileSize FROM velkarisfile "
        "WHERE RemoteFile = 'patch.xfs'"));
    QCOMPARE(rows.size(), 1u);
    QCOMPARE(rows[0], row);
    QCOMPARE(limit(), 1205);
    // reloaded: the grid shows both rows and the limit comes back from the server
    QCOMPARE(form->DBGrid1->model()->rowCount(), 2);
    QCOMPARE(form->sEdit5->text(), QStringLiteral("1205"));
}

void PublishTest::rewritingTheSameLimitSucceeds()
{
    prepare(form->sRadioButton2, QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("100"));
    form->sButton4Click();
    QCOMPARE(messenger.take(), (QStringList{Texts::inserted, Texts::limitUpdated}));
    QCOMPARE(entries(), 2);
    QCOMPARE(limit(), 100);
}

void PublishTest::emptyTextFieldsAreStoredEmpty()
{
    form->sEdit4->setText(QStringLiteral("3"));
    form->FileSize->setText(QStringLiteral("0"));
    form->sEdit5->setText(QStringLiteral("101"));
    form->sButton4Click();
    QCOMPARE(messenger.take(), (QStringList{Texts::inserted, Texts::limitUpdated}));
    QCOMPARE(server
                 .scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM velkarisfile WHERE Verb = '' AND LocalFileOrDir = '' "
                     "AND RemoteFile = '' AND FileVersion = 3"))
                 .toInt(),
             1);
}

void PublishTest::publishingTwiceAddsTwoRows()
{
    prepare(form->sRadioButton3, QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("101"));
    form->sButton4Click();
    form->sButton4Click(); // sEdit5 now holds the limit read back: rewritten, never incremented
    QCOMPARE(messenger.take(),
             (QStringList{Texts::inserted, Texts::limitUpdated, Texts::inserted, Texts::limitUpdated}));
    QCOMPARE(entries(), 3);
    QCOMPARE(limit(), 101);
}

void PublishTest::badFieldWritesNothing_data()
{
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<QString>("fileSize");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty FileVersion") << ""
                                       << "1"
                                       << "101" << Texts::notValidInteger.arg(QString());
    QTest::newRow("FileSize with a unit") << "1"
                                          << "12 KB"
                                          << "101" << Texts::notValidInteger.arg("12 KB");
    QTest::newRow("FileSize too large") << "1"
                                        << "2147483648"
                                        << "101" << Texts::notValidInteger.arg("2147483648");
    QTest::newRow("bad Version Actual") << "1"
                                        << "1"
                                        << "1.5" << Texts::notValidInteger.arg("1.5");
    QTest::newRow("trailing space in Version Actual") << "1"
                                                      << "1"
                                                      << "101 " << Texts::notValidInteger.arg("101 ");
}

void PublishTest::badFieldWritesNothing()
{
    QFETCH(QString, fileVersion);
    QFETCH(QString, fileSize);
    QFETCH(QString, limit);
    QFETCH(QString, message);
    prepare(form->sRadioButton1, fileVersion, fileSize, limit);
    form->sButton4Click();
    expectNothingWritten(message);
}

void PublishTest::noRowForTheApplicationWritesNothing()
{
    server.exec(QStringLiteral("UPDATE velkarisver SET ApplicationId = 702"));
    prepare(form->sRadioButton1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"));
    form->sButton4Click();
    const QStringList shown = messenger.take();
    QCOMPARE(shown, QStringList{Texts::publishFailed + Texts::noApplicationRow.arg(701)});
    QCOMPARE(entries(), 1);
}

void PublishTest::refusedUpdateWritesNothing()
{
    server.exec(QStringLiteral("REVOKE UPDATE ON vkrs.velkarisver FROM 'vkop'@'127.0.0.1'"));
    prepare(form->sRadioButton1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"));
    form->sButton4Click();
    expectNothingWritten(QStringLiteral("UPDATE command denied"));
}

void PublishTest::lostConnectionWritesNothingAndNextPressWorks()
{
    form->sButton3Click();
    server.killOperatorSessions();
    prepare(form->sRadioButton1, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("101"));

    form->sButton4Click();
    expectNothingWritten(QString());

    form->sButton4Click();
    QCOMPARE(messenger.take(), (QStringList{Texts::inserted, Texts::limitUpdated}));
    QCOMPARE(entries(), 2);
    QCOMPARE(limit(), 101);
}

QTEST_MAIN(PublishTest)
#include "tst_publish.moc"
