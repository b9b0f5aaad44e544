#include "app/PasswordDialog.h"
#include "app/WindowTexts.h"
#include "store/Statements.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

// Renders the window as an operator sees it mid-publish, for the README (docs/fetch-publisher.png is a
// copy of the picture this writes into the build folder).
namespace {

// The contrast of an image of text, as WCAG measures it: its commonest colour (what is behind the letters)
// against the colour farthest from it in luminance.
double contrastOf(const QImage& image)
{
    const auto luminance = [](QRgb pixel) {
        const auto linear = [](int channel) {
            const double c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
    };
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return 0;
    const QRgb behind = std::max_element(counts.cbegin(), counts.cend(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    double farthest = luminance(behind);
    for (const auto& [pixel, count] : counts) {
        if (std::abs(luminance(pixel) - luminance(behind)) > std::abs(farthest - luminance(behind)))
            farthest = luminance(pixel);
    }
    const double light = std::max(farthest, luminance(behind));
    const double dark = std::min(farthest, luminance(behind));
    return (light + 0.05) / (dark + 0.05);
}

} // namespace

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
        QVERIFY(QTest::qWaitForWindowExposed(&form.window()));

        form.readButton()->click();
        form.graphicsTarget()->setChecked(true);
        form.remoteFileEdit()->setText(QStringLiteral("graphics_1205.xfs"));
        form.fileSizeEdit()->setText(QStringLiteral("73531392"));
        form.fileVersionEdit()->setText(QStringLiteral("1205"));
        form.versionLimitEdit()->setText(QStringLiteral("1205"));
        QCOMPARE(messenger.messages, QStringList());
        QCOMPARE(form.grid()->model()->rowCount(), 4);
        QCOMPARE(form.localFileEdit()->text(), QStringLiteral(".\\Graphics.xfs"));

        const QImage picture = form.window().grab().toImage();
        QCOMPARE(picture.size(), QSize(498, 351));
        QVERIFY(picture.save(QStringLiteral(FETCH_PUBLISHER_SCREENSHOT)));
    }

    // The list ordered by a title, a text being found and a row selected (docs/window-find.png is a copy).
    void windowFindingAnEntry()
    {
        TestServer server;
        server.resetTables(1206);
        server.exec(QStringLiteral(
            "INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'launcher.xfs', 1201, 482304), "
            "(701, 'M', '.\\\\Graphics.xfs', 'Graphics_1205.xfs', 1205, 73531392), "
            "(701, 'R', '.\\\\Avatar.xfs', 'avatar_1205.xfs', 1205, 10485760), "
            "(701, 'M', '.\\\\Graphics.xfs', 'Graphics_1204.xfs', 1204, 73400320), "
            "(701, 'R', '.\\\\sound.xfs', 'sound_1205.xfs', 1205, 25165824), "
            "(701, 'M', '.\\\\Graphics.xfs', 'Graphics_1206.xfs', 1206, 73662464)"));
        RecordingMessenger messenger;
        ScriptedFileChooser chooser;
        TestWindow form(server.operatorSettings(), messenger, chooser);
        form.window().show();
        QVERIFY(QTest::qWaitForWindowActive(&form.window()));
        form.readButton()->click();
        form.grid()->horizontalHeader()->setSortIndicator(3, Qt::AscendingOrder);
        form.findShortcut()->activated();
        QTest::keyClicks(form.findEdit(), QStringLiteral("1205"));
        QCOMPARE(form.grid()->model()->rowCount(), 3);
        form.grid()->selectRow(1);
        QCOMPARE(form.foundStatus()->text(), QStringLiteral("3 de 6 entradas"));
        QCOMPARE(messenger.messages, QStringList());
        QCoreApplication::processEvents();
        QVERIFY(form.window().grab().toImage().save(QStringLiteral(FETCH_PUBLISHER_FIND_SCREENSHOT)));
    }

    // The team's change log as the window shows it: the newest change in the status bar after a read, and
    // Ctrl+H's table of the last changes (docs/window-newest-change.png and docs/history-dialog.png are
    // copies).
    void teamHistory()
    {
        TestServer server;
        server.resetTables(1205);
        server.exec(QStringLiteral(
            "INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'launcher.xfs', 1201, 482304), "
            "(701, 'M', '.\\\\Graphics.xfs', 'Graphics_1205.xfs', 1205, 73531392)"));
        server.exec(QStringLiteral("DROP TABLE IF EXISTS fetch_publisher_log"));
        server.exec(Statements::ChangeLog(QStringLiteral("fetch_publisher_log")).createTable());
        const auto dropLog =
            qScopeGuard([&] { server.exec(QStringLiteral("DROP TABLE fetch_publisher_log")); });
        server.exec(QStringLiteral("GRANT SELECT, INSERT ON vkrs.fetch_publisher_log TO 'vkop'@'127.0.0.1'"));
        // Three changes by two people and a pipeline, as the tool writes them.
        const auto change = [&](const char* id, const char* at, const char* who, const char* machine,
                                const char* frontEnd, const char* action, const char* file, int before,
                                int after, const char* undoes) {
            server.exec(QStringLiteral(
                            "INSERT INTO fetch_publisher_log (change_id, changed_at, db_account, operator, "
                            "machine, front_end, action, entries, limit_before, limit_after, undoes, "
                            "list_count, list_digest, outcome) VALUES ('%1', '%2', 'vkop@10.0.0.%', "
                            "'%3', '%4', '%5', '%6', '[{\"ApplicationId\":701,\"Verb\":\"M\","
                            "\"LocalFileOrDir\":\".\\\\\\\\Graphics.xfs\",\"RemoteFile\":\"%7\","
                            "\"FileVersion\":%9,\"FileSize\":73531392}]', %8, %9, %10, 2, 0, 'published')")
                            .arg(QString::fromLatin1(id).leftJustified(32, u'0'), QLatin1String(at),
                                 QLatin1String(who), QLatin1String(machine), QLatin1String(frontEnd),
                                 QLatin1String(action), QLatin1String(file), QString::number(before),
                                 QString::number(after),
                                 undoes ? QStringLiteral("'%1'").arg(
                                              QString::fromLatin1(undoes).leftJustified(32, u'0'))
                                        : QStringLiteral("NULL")));
        };
        change("a1", "2026-12-14 16:02:11.250", "ana", "ops1", "window", "publish", "Graphics_1204.xfs", 1203,
               1204, nullptr);
        change("b2", "2026-12-15 09:41:07.000", "pipeline", "build7", "command line", "publish",
               "Graphics_1205.xfs", 1204, 1205, nullptr);
        change("c3", "2026-12-15 09:44:30.500", "luis", "ops2", "window", "publish", "Graphics_1206.xfs",
               1205, 1206, nullptr);
        change("d4", "2026-12-15 09:52:18.750", "luis", "ops2", "window", "undo", "Graphics_1206.xfs", 1206,
               1205, "c3");
        RecordingMessenger messenger;
        ScriptedFileChooser chooser;
        TestWindow form(server.operatorSettings(), messenger, chooser);
        form.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.window()));

        form.readButton()->click();
        QCOMPARE(messenger.messages, QStringList());
        QCOMPARE(
            form.newestChangeStatus()->text(),
            QStringLiteral(
                "Último cambio: luis en ops2, 2026-12-15 09:52 UTC: deshizo Graphics_1206.xfs, 1206 → 1205"));
        // Widened, as an operator does to read the whole status bar.
        form.window().resize(860, form.window().height());
        QCoreApplication::processEvents();
        QVERIFY(form.window().grab().toImage().save(QStringLiteral(FETCH_PUBLISHER_NEWEST_SCREENSHOT)));

        form.historyShortcut()->activated();
        auto* dialog = form.window().findChild<QDialog*>(QStringLiteral("historyDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* table = dialog->findChild<QTableView*>(QStringLiteral("historyTable"));
        QCOMPARE(table->model()->rowCount(), 4);
        QCOMPARE(table->model()->columnCount(), 11);
        // In the operator's words: titles and values, never the journal's keys.
        QStringList titles;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            titles << table->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Fecha (UTC)", "Operador", "Cuenta", "Servidor", "Desde", "Acción",
                                      "Resultado", "RemoteFile", "VersionLimit", "Cambio", "Mensaje"}));
        QCOMPARE(table->model()->index(3, 0).data().toString(), QStringLiteral("2026-12-15 09:52:18"));
        QCOMPARE(table->model()->index(3, 1).data().toString(), QStringLiteral("luis@ops2"));
        QCOMPARE(table->model()->index(3, 2).data().toString(), QStringLiteral("vkop@10.0.0.%"));
        QCOMPARE(table->model()->index(3, 4).data().toString(), QStringLiteral("ventana"));
        QCOMPARE(table->model()->index(1, 4).data().toString(), QStringLiteral("comandos"));
        QCOMPARE(table->model()->index(3, 5).data().toString(), QStringLiteral("anulación"));
        QCOMPARE(table->model()->index(3, 6).data().toString(), QStringLiteral("deshecho"));
        QCOMPARE(table->model()->index(1, 6).data().toString(), QStringLiteral("publicado"));
        QCOMPARE(table->model()->index(1, 8).data().toString(), QStringLiteral("1204 → 1205"));
        auto* title = dialog->findChild<QLabel*>(QStringLiteral("historyTitle"));
        QVERIFY(title->text().startsWith(QStringLiteral("Historial del equipo (fetch_publisher_log en ")));
        QVERIFY2(title->text().endsWith(QStringLiteral("): los 4 últimos cambios, de todos los operadores.")),
                 qPrintable(title->text()));
        // The heading is read on the window's dark skin: its letters stand out from what is behind them.
        const QImage heading = dialog->grab(title->geometry()).toImage();
        QVERIFY2(contrastOf(heading) >= 4.5, qPrintable(QString::number(contrastOf(heading))));
        QVERIFY(dialog->grab().toImage().save(QStringLiteral(FETCH_PUBLISHER_HISTORY_SCREENSHOT)));
    }

    // The dialog that asks for the password when it is found nowhere (docs/password-dialog.png is a copy),
    // with a password typed and "Recordar en el llavero" as it first shows: not ticked.
    void passwordDialog()
    {
        PasswordDialog dialog(QStringLiteral("vkop@game-db.internal:3306/vkrs"),
                              PasswordPrompt::Reason::Missing);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* field = dialog.findChild<QLineEdit*>();
        QVERIFY(field);
        QCOMPARE(field->accessibleName(), Texts::passwordField);
        QTest::keyClicks(field, QStringLiteral("not-a-real-one"));
        auto* remember = dialog.findChild<QCheckBox*>();
        QVERIFY(remember);
        QCOMPARE(remember->text(), Texts::rememberInKeyring);
        QVERIFY(!remember->isChecked());
        QVERIFY(dialog.grab().toImage().save(QStringLiteral(FETCH_PUBLISHER_DIALOG_SCREENSHOT)));
    }
};

QTEST_MAIN(ScreenshotTest)
#include "tst_window_screenshot.moc"
