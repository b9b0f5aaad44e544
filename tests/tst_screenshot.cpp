#include "app/PasswordDialog.h"
#include "core/Texts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

// Renders the window as an operator sees it mid-publish, for the README (docs/fetch-publisher.png is a
// copy of the picture this writes into the build folder).
class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void windowWithTheFetchList()
    {
        TestServer server;
        server.resetTables(1204);
        server.exec(QStringLiteral(
            "INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'launcher.xfs', 1201, 482304), "
            "(701, 'R', '.\\\\Avatar.xfs', 'avatar_1202.xfs', 1202, 10485760), "
            "(701, 'M', '.\\\\Graphics.xfs', 'graphics_1203.xfs', 1203, 73400320), "
            "(701, 'R', '.\\\\sound.xfs', 'sound_1204.xfs', 1204, 25165824)"));
        RecordingMessenger messenger;
        ScriptedFileChooser chooser;
        TestWindow form(server.operatorSettings(), messenger, chooser);
        form.window().show();
        // Waits until the window is really on screen, so that it is laid out before it is read and
        // grabbed.
        QVERIFY(QTest::qWaitForWindowExposed(&form.window()));

        form.readButton()->click();
        form.graphicsTarget()->setChecked(true);
        form.remoteFileEdit()->setText(QStringLiteral("graphics_1205.xfs"));
        form.fileSizeEdit()->setText(QStringLiteral("73531392"));
        form.fileVersionEdit()->setText(QStringLiteral("1205"));
        form.versionLimitEdit()->setText(QStringLiteral("1205"));
        QCOMPARE(messenger.messages, QStringList());
        QCOMPARE(form.grid()->model()->rowCount(), 4);
        // The test never types the local path, so this text must have been filled in by the window
        // itself.
        QCOMPARE(form.localFileEdit()->text(), QStringLiteral(".\\Graphics.xfs"));

        const QImage picture = form.window().grab().toImage();
        // Pins the window's natural size, so a layout change is noticed. A grabbed image counts
        // device pixels, so the numbers hold at a scale factor of 1.
        QCOMPARE(picture.size(), QSize(498, 351));
        QVERIFY(picture.save(QStringLiteral(FETCH_PUBLISHER_SCREENSHOT)));
    }

    // The dialog that asks for the password when it is found nowhere (docs/password-dialog.png is a copy),
    // with a password typed and "Recordar en el llavero" as it first shows: not ticked.
    void passwordDialog()
    {
        // The dialog takes the connection as plain text, so this test needs no database.
        PasswordDialog dialog(QStringLiteral("vkop@game-db.internal:3306/vkrs"),
                              PasswordPrompt::Reason::Missing);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* field = dialog.findChild<QLineEdit*>();
        QVERIFY(field);
        QCOMPARE(field->accessibleName(), Texts::passwordField);
        // Typed through key events, as a person would, so the picture shows a filled field.
        QTest::keyClicks(field, QStringLiteral("not-a-real-one"));
        auto* remember = dialog.findChild<QCheckBox*>();
        QVERIFY(remember);
        QCOMPARE(remember->text(), Texts::rememberInKeyring);
        QVERIFY(!remember->isChecked());
        QVERIFY(dialog.grab().toImage().save(QStringLiteral(FETCH_PUBLISHER_DIALOG_SCREENSHOT)));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "tst_screenshot.moc"
