#include "store/FetchList.h"
#include "store/FetchStore.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestWindow.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>
#include <utility>

// The fetch list in the window as the operator uses it beyond reading it: ordered by a title, rows selected
// and copied, a text found, columns fitted to what they hold; and a long list coming in while the window
// goes on answering. Driven through the real window against the private server.
class ListViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titlesOrderTheList_data();
    void titlesOrderTheList();
    void serverOrderComesBackByKey();
    void selectedRowFollowsTheOrder();
    void copiesSelectedRowsWithTitles_data();
    void copiesSelectedRowsWithTitles();
    void findShowsTheRowsHoldingAText_data();
    void findShowsTheRowsHoldingAText();
    void escapeShowsEveryRowAgain();
    void findLastsAcrossReads();
    void nothingCanBeEdited();
    void columnsFitWhatTheyHold();
    void remoteFileTakesTheRoomGained();
    void longStatusTextsEndInAnEllipsis();
    void hintsNameTheKeys_data();
    void hintsNameTheKeys();

    void longListArrivesWhileTheWindowAnswers();
    void secondPressStartsOver();
    void sessionLostWhileTheListArrives();
    void anotherCommandWaitsForTheList();
    void numbersShowAsPlainDecimal();

private:
    // The list as the server returns it, one RemoteFile a row: who is where after a sort.
    QStringList shownRemoteFiles() const;
    void clickTitle(int column);
    // The list made long, and its last rows slow to come: velkarisfile becomes a view whose last rows the
    // server takes a while over, so a read stays under way for a moment after the press.
    void makeListArriveSlowly();
    FetchList& list() { return form->publisher().fetchList(); }

    TestServer server;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    std::unique_ptr<TestWindow> form;
    std::unique_ptr<QAbstractItemModelTester> tester;
    bool slowList = false;
};

namespace {

constexpr int fastRows = 2 * FetchStore::firstListRows;
constexpr int slowRows = 150;

} // namespace

void ListViewTest::init()
{
    server.resetTables(1204);
    // Numbers that order differently as text, a tie on FileVersion, names that differ in case alone and in
    // the width of their numbers, and a text that needs quoting when copied.
    server.exec(QStringLiteral("INSERT INTO velkarisfile VALUES "
                               "(701, 'R', '.\\\\', 'patch_9.xfs', 1205, 9), "
                               "(701, 'M', '.\\\\Graphics.xfs', 'Patch_10.xfs', 1204, 100), "
                               "(702, 'R', '.\\\\sound.xfs', 'patch_100.xfs', 1205, 10), "
                               "(701, 'R', '.\\\\Avatar.xfs', 'avatar.xfs', 1203, -5), "
                               "(5, 'R', '.\\\\', 'Avatar.xfs', 1205, 0), "
                               "(701, 'R', '.\\\\', 'say \"hi\"\\tthere.xfs', 1, 2147483647)"));
    messenger.take();
    form = std::make_unique<TestWindow>(server.operatorSettings(), messenger, chooser);
    form->window().show();
    QVERIFY(QTest::qWaitForWindowActive(&form->window()));
    form->readButton()->click();
    QCOMPARE(messenger.take(), QStringList());
    tester = std::make_unique<QAbstractItemModelTester>(
        form->grid()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void ListViewTest::cleanup()
{
    form.reset();
    tester.reset();
    if (std::exchange(slowList, false)) {
        server.exec(QStringLiteral("DROP VIEW velkarisfile"));
        server.exec(QStringLiteral("DROP TABLE velkarisfile_rows"));
        server.exec(QStringLiteral("RENAME TABLE velkarisfile_kept TO velkarisfile"));
    }
}

QStringList ListViewTest::shownRemoteFiles() const
{
    QStringList files;
    const QAbstractItemModel* model = form->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        files << model->index(row, 3).data().toString();
    return files;
}

void ListViewTest::clickTitle(int column)
{
    QHeaderView* header = form->grid()->horizontalHeader();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

void ListViewTest::titlesOrderTheList_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("shown");
    const QStringList serverOrder{"patch_9.xfs", "Patch_10.xfs", "patch_100.xfs",
                                  "avatar.xfs",  "Avatar.xfs",   "say \"hi\"\tthere.xfs"};
    QTest::newRow("FileSize: numbers as numbers")
        << 5 << 1 << QStringList{"avatar.xfs",    "Avatar.xfs",   "patch_9.xfs",
                                 "patch_100.xfs", "Patch_10.xfs", "say \"hi\"\tthere.xfs"};
    QTest::newRow("FileSize again: reversed")
        << 5 << 2 << QStringList{"say \"hi\"\tthere.xfs", "Patch_10.xfs", "patch_100.xfs",
                                 "patch_9.xfs",           "Avatar.xfs",   "avatar.xfs"};
    QTest::newRow("FileSize a third time: the server's order") << 5 << 3 << serverOrder;
    // Ties keep the server's order, both ways round.
    QTest::newRow("FileVersion: equal ones as the server had them")
        << 4 << 1 << QStringList{"say \"hi\"\tthere.xfs", "avatar.xfs",    "Patch_10.xfs",
                                 "patch_9.xfs",           "patch_100.xfs", "Avatar.xfs"};
    QTest::newRow("FileVersion reversed: equal ones still so")
        << 4 << 2 << QStringList{"patch_9.xfs",  "patch_100.xfs", "Avatar.xfs",
                                 "Patch_10.xfs", "avatar.xfs",    "say \"hi\"\tthere.xfs"};
    // Names in any case alike, their numbers as numbers.
    QTest::newRow("RemoteFile") << 3 << 1
                                << QStringList{"avatar.xfs",   "Avatar.xfs",    "patch_9.xfs",
                                               "Patch_10.xfs", "patch_100.xfs", "say \"hi\"\tthere.xfs"};
    QTest::newRow("ApplicationId") << 0 << 1
                                   << QStringList{"Avatar.xfs", "patch_9.xfs",           "Patch_10.xfs",
                                                  "avatar.xfs", "say \"hi\"\tthere.xfs", "patch_100.xfs"};
    QTest::newRow("LocalFileOrDir") << 2 << 1
                                    << QStringList{"patch_9.xfs", "Avatar.xfs",   "say \"hi\"\tthere.xfs",
                                                   "avatar.xfs",  "Patch_10.xfs", "patch_100.xfs"};
}

void ListViewTest::titlesOrderTheList()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QStringList, shown);
    for (int click = 0; click < clicks; ++click)
        clickTitle(column);
    QCOMPARE(shownRemoteFiles(), shown);
    // The ordered column's title shows in full beside its arrow.
    QHeaderView* header = form->grid()->horizontalHeader();
    QStyleOptionHeader section;
    section.initFrom(header);
    section.rect = QRect(0, 0, header->sectionSize(column), header->height());
    section.sortIndicator =
        header->sortIndicatorSection() == column ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
    const QString title = form->grid()->model()->headerData(column, Qt::Horizontal).toString();
    QVERIFY2(header->style()->subElementRect(QStyle::SE_HeaderLabel, &section, header).width() >=
                 header->fontMetrics().horizontalAdvance(title),
             qPrintable(title));
    // The other columns go with their rows.
    const QAbstractItemModel* model = form->grid()->model();
    const int patch10 = static_cast<int>(shown.indexOf(QStringLiteral("Patch_10.xfs")));
    QCOMPARE(model->index(patch10, 2).data().toString(), QStringLiteral(".\\Graphics.xfs"));
    QCOMPARE(model->index(patch10, 5).data().toInt(), 100);
}

void ListViewTest::serverOrderComesBackByKey()
{
    const QStringList serverOrder = shownRemoteFiles();
    clickTitle(3);
    QVERIFY(shownRemoteFiles() != serverOrder);
    QTest::keySequence(&form->window(), form->serverOrderShortcut()->key());
    QCOMPARE(shownRemoteFiles(), serverOrder);
    QCOMPARE(form->grid()->horizontalHeader()->sortIndicatorSection(), -1);
    // And the order asked for lasts through a reload.
    clickTitle(5);
    const QStringList bySize = shownRemoteFiles();
    QTest::keyClick(&form->window(), Qt::Key_F5);
    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(shownRemoteFiles(), bySize);
}

void ListViewTest::selectedRowFollowsTheOrder()
{
    QTableView* grid = form->grid();
    const QModelIndex patch9 = grid->model()->index(0, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(patch9).center());
    clickTitle(5);
    const QModelIndexList selected = grid->selectionModel()->selectedRows(3);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().data().toString(), QStringLiteral("patch_9.xfs"));
    QCOMPARE(grid->currentIndex().row(), 2);
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(grid->currentIndex())));
}

void ListViewTest::copiesSelectedRowsWithTitles_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Ctrl+C") << false;
    QTest::newRow("the list's menu") << true;
}

void ListViewTest::copiesSelectedRowsWithTitles()
{
    QFETCH(bool, byMenu);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTableView* grid = form->grid();
    clickTitle(5); // copied as shown: in this order
    const auto clickRow = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers,
                          grid->visualRect(grid->model()->index(row, 1)).center());
    };
    clickRow(5, Qt::NoModifier);
    clickRow(1, Qt::ControlModifier);
    if (byMenu) {
        QTimer::singleShot(0, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QStringList texts;
            for (QAction* action : menu->actions())
                texts << action->text();
            QVERIFY2(texts.contains(QStringLiteral("Copiar")), qPrintable(texts.join(u'|')));
            for (QAction* action : menu->actions()) {
                if (action->text() == QLatin1String("Copiar"))
                    action->trigger();
            }
            menu->close();
        });
        const QPoint at = grid->visualRect(grid->model()->index(1, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
    } else {
        QTest::keySequence(grid, QKeySequence::Copy);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("ApplicationId\tVerb\tLocalFileOrDir\tRemoteFile\tFileVersion\tFileSize\n"
                            "5\tR\t.\\\tAvatar.xfs\t1205\t0\n"
                            "701\tR\t.\\\t\"say \"\"hi\"\"\tthere.xfs\"\t1\t2147483647\n"));
}

void ListViewTest::findShowsTheRowsHoldingAText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a file, in another case") << "PATCH_1" << QStringList{"Patch_10.xfs", "patch_100.xfs"};
    QTest::newRow("a version") << "1204" << QStringList{"Patch_10.xfs"};
    QTest::newRow("a negative size") << "-5" << QStringList{"avatar.xfs"};
    QTest::newRow("a path") << "graphics" << QStringList{"Patch_10.xfs"};
    QTest::newRow("an application") << "702" << QStringList{"patch_100.xfs"};
    QTest::newRow("a verb") << "m" << QStringList{"Patch_10.xfs"};
    QTest::newRow("nothing holds it") << "zzz" << QStringList{};
}

void ListViewTest::findShowsTheRowsHoldingAText()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QVERIFY(!form->findBar()->isVisible());
    QTest::keySequence(&form->window(), QKeySequence::Find);
    QVERIFY(form->findBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->findEdit());
    QVERIFY(form->findEdit()->isClearButtonEnabled());
    // As typed: the rows narrow with every character.
    for (const QChar c : typed) {
        QTest::keyClick(form->findEdit(), c.toLatin1());
        QVERIFY(form->grid()->model()->rowCount() >= shown.size());
    }
    QCOMPARE(shownRemoteFiles(), shown);
    QVERIFY(form->foundStatus()->isVisible());
    QCOMPARE(form->foundStatus()->text(), QStringLiteral("%1 de 6 entradas").arg(shown.size()));
    // The find bar takes its room from the list, under it.
    QVERIFY(form->findBar()->geometry().top() > form->grid()->geometry().bottom());
}

void ListViewTest::escapeShowsEveryRowAgain()
{
    QTableView* grid = form->grid();
    QTest::keySequence(&form->window(), QKeySequence::Find);
    QTest::keyClicks(form->findEdit(), QStringLiteral("avatar"));
    QCOMPARE(shownRemoteFiles(), (QStringList{"avatar.xfs", "Avatar.xfs"}));
    QTest::keyClick(form->findEdit(), Qt::Key_Return); // on to the rows found
    QCOMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(grid->currentIndex().row(), 0);
    QTest::keySequence(&form->window(), QKeySequence::Find);
    QTest::keyClick(form->findEdit(), Qt::Key_Escape);
    QVERIFY(!form->findBar()->isVisible());
    QVERIFY(!form->foundStatus()->isVisible());
    QCOMPARE(shownRemoteFiles().size(), 6);
    // Left on the row the find was at, now among the others.
    QCOMPARE(grid->model()->index(grid->currentIndex().row(), 3).data().toString(),
             QStringLiteral("avatar.xfs"));
    QCOMPARE(grid->geometry(), QRect(4, 128, 487, 152));
}

void ListViewTest::findLastsAcrossReads()
{
    QTest::keySequence(&form->window(), QKeySequence::Find);
    QTest::keyClicks(form->findEdit(), QStringLiteral("patch"));
    QCOMPARE(form->grid()->model()->rowCount(), 3);
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'R', '.\\\\', 'patch_11.xfs', 1206, 7)"));
    QTest::keyClick(&form->window(), Qt::Key_F5);
    QCOMPARE(messenger.take(), QStringList());
    QCOMPARE(shownRemoteFiles(),
             (QStringList{"patch_9.xfs", "Patch_10.xfs", "patch_100.xfs", "patch_11.xfs"}));
    QCOMPARE(form->foundStatus()->text(), QStringLiteral("4 de 7 entradas"));
}

void ListViewTest::nothingCanBeEdited()
{
    QTableView* grid = form->grid();
    const QModelIndex cell = grid->model()->index(0, 3);
    QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    QVERIFY(cell.flags() & Qt::ItemIsSelectable);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(grid, QStringLiteral("changed"));
    QVERIFY(grid->viewport()->findChildren<QLineEdit*>().isEmpty());
    QVERIFY(!grid->model()->setData(cell, QStringLiteral("changed")));
    QCOMPARE(cell.data().toString(), QStringLiteral("patch_9.xfs"));
    QCOMPARE(
        server.scalar(QStringLiteral("SELECT COUNT(*) FROM velkarisfile WHERE RemoteFile = 'patch_9.xfs'"))
            .toInt(),
        1);
}

void ListViewTest::columnsFitWhatTheyHold()
{
    const QString longName = QStringLiteral("graphics_with_a_very_long_name_for_its_column_1205.xfs");
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Graphics.xfs', '%1', 1205, 4096)")
            .arg(longName));
    // Characters that show nothing, or turn the text around, are drawn as their code points: far wider.
    server.exec(
        QStringLiteral("INSERT INTO velkarisfile VALUES (701, 'M', '.\\\\Gr\u200Bap\u200Bhi\u202Ecs.xfs', "
                       "'Graph\u200B\u200B\u200B\u200Bics_with_a_long_name_1206\u202Efsx.exe', 1206, 4096)"));
    QTest::keyClick(&form->window(), Qt::Key_F5);
    QTableView* grid = form->grid();
    const QHeaderView* header = grid->horizontalHeader();
    const int last = grid->model()->rowCount() - 1;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        // Every cell of the column fits, as the delegate draws it.
        for (int row = 0; row <= last; ++row) {
            const QModelIndex cell = grid->model()->index(row, column);
            QVERIFY2(header->sectionSize(column) >= grid->sizeHintForIndex(cell).width(),
                     qPrintable(QStringLiteral("column %1, row %2: %3 px for %4 px")
                                    .arg(column)
                                    .arg(row)
                                    .arg(header->sectionSize(column))
                                    .arg(grid->sizeHintForIndex(cell).width())));
        }
    }
    // Short ones need no more than their widest cell and their title: ApplicationId's title, FileSize's
    // largest number.
    QVERIFY(header->sectionSize(1) < header->sectionSize(3) / 4);
    QTRY_VERIFY(
        grid->horizontalScrollBar()->isVisible()); // the long name is wider than the list at this size
}

void ListViewTest::remoteFileTakesTheRoomGained()
{
    QTableView* grid = form->grid();
    QHeaderView* header = grid->horizontalHeader();
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    QCOMPARE(header->length(), grid->viewport()->width()); // RemoteFile takes what room the others leave
    QList<int> before;
    for (int column = 0; column < 6; ++column)
        before << header->sectionSize(column);
    form->window().resize(form->window().size() + QSize(300, 0));
    QTRY_COMPARE(header->length(), grid->viewport()->width());
    for (int column = 0; column < 6; ++column)
        QCOMPARE(header->sectionSize(column), before[column] + (column == 3 ? 300 : 0));
}

void ListViewTest::longStatusTextsEndInAnEllipsis()
{
    const QString whole = QStringLiteral(
        "Último cambio: root en vm, 2027-01-04 07:17 UTC: Avatar.xfs publicado con VersionLimit 1206, y más "
        "texto que no cabe en la barra de estado de una ventana de su primer tamaño");
    form->window().showWarning(whole);
    QLabel* label = form->warningStatus();
    QCoreApplication::processEvents();
    QCOMPARE(label->text(), whole);
    QCOMPARE(label->toolTip(), whole);
    QVERIFY(form->statusBar()->geometry().right() <= form->window().width());
    QVERIFY(label->geometry().right() <= form->statusBar()->width());
    // Painted as a label showing the cut text would be.
    const QString shown =
        label->fontMetrics().elidedText(whole, Qt::ElideRight, label->contentsRect().width());
    QVERIFY(shown.endsWith(QStringLiteral("…")));
    QLabel plain(shown, label->parentWidget());
    plain.setFont(label->font());
    plain.setGeometry(label->geometry());
    plain.setAlignment(label->alignment());
    plain.show();
    QCOMPARE(label->grab().toImage(), plain.grab().toImage());
}

void ListViewTest::hintsNameTheKeys_data()
{
    QTest::addColumn<Role>("control");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Obtener datos") << Role(&TForm1::readButton) << QStringList{"F5"};
    QTest::newRow("Seleccionar xfs") << Role(&TForm1::chooseFileButton) << QStringList{"Ctrl+O"};
    QTest::newRow("Actualizar Nuevo fetch")
        << Role(&TForm1::publishButton) << QStringList{"Ctrl+Z", "Ctrl+H"};
    QTest::newRow("the list's titles") << Role() << QStringList{"Ctrl+0", "Ctrl+C", "Ctrl+F"};
}

void ListViewTest::hintsNameTheKeys()
{
    QFETCH(Role, control);
    QFETCH(QStringList, keys);
    const QWidget* widget = control ? form->control(control) : form->grid()->horizontalHeader();
    QVERIFY(!widget->toolTip().isEmpty());
    for (const QString& key : keys)
        QVERIFY2(widget->toolTip().contains(key), qPrintable(widget->toolTip()));
}

void ListViewTest::makeListArriveSlowly()
{
    // velkarisfile as a view over rows of its own: fastRows that come at once, then slowRows the server
    // waits a little on each. The operator's grants on the name stay.
    server.exec(QStringLiteral("CREATE TABLE velkarisfile_rows LIKE velkarisfile"));
    server.exec(QStringLiteral("INSERT INTO velkarisfile_rows SELECT 701, 'R', '.\\\\', CONCAT('fast_', seq, "
                               "'.xfs'), 1, seq FROM seq_1_to_%1")
                    .arg(fastRows));
    server.exec(QStringLiteral("INSERT INTO velkarisfile_rows SELECT 701, 'R', '.\\\\', CONCAT('slow_', seq, "
                               "'.xfs'), 2, seq FROM seq_1_to_%1")
                    .arg(slowRows));
    server.exec(QStringLiteral("RENAME TABLE velkarisfile TO velkarisfile_kept"));
    slowList = true;
    server.exec(QStringLiteral(
        "CREATE VIEW velkarisfile AS SELECT ApplicationId, Verb, LocalFileOrDir, RemoteFile, FileVersion, "
        "IF(FileVersion = 2, FileSize + SLEEP(0.003), FileSize) AS FileSize FROM velkarisfile_rows"));
}

void ListViewTest::longListArrivesWhileTheWindowAnswers()
{
    makeListArriveSlowly();
    form->readButton()->click();
    // The press is over with the first rows shown; the rest is on its way.
    QVERIFY(list().arriving());
    const int firstRows = form->grid()->model()->rowCount();
    QVERIFY(firstRows >= FetchStore::firstListRows);
    // The window goes on meanwhile: a timer fires, the window is resized and scrolled, and more rows come in.
    bool tickedWhileArriving = false;
    QTimer::singleShot(0, this, [&] { tickedWhileArriving = list().arriving(); });
    QTRY_VERIFY(tickedWhileArriving);
    const QSize before = form->grid()->size();
    form->window().resize(form->window().size() + QSize(120, 80));
    QTRY_COMPARE(form->grid()->size(), before + QSize(120, 80));
    QTRY_VERIFY(form->grid()->model()->rowCount() > firstRows);
    form->grid()->verticalScrollBar()->setValue(form->grid()->verticalScrollBar()->maximum());
    QVERIFY(list().arriving());
    QTRY_VERIFY_WITH_TIMEOUT(!list().arriving(), 20000);
    QCOMPARE(form->grid()->model()->rowCount(), fastRows + slowRows);
    QCOMPARE(form->grid()->model()->index(fastRows + slowRows - 1, 3).data().toString(),
             QStringLiteral("slow_%1.xfs").arg(slowRows));
    QCOMPARE(messenger.take(), QStringList());
}

void ListViewTest::secondPressStartsOver()
{
    makeListArriveSlowly();
    form->readButton()->click();
    QVERIFY(list().arriving());
    form->versionLimitEdit()->setText(QStringLiteral("typed"));
    form->readButton()->click();
    // The list empties at once; the rest of the first read is thrown away before the second begins.
    QCOMPARE(form->grid()->model()->rowCount(), 0);
    form->readButton()->click(); // a third press only waits with the second
    QTRY_VERIFY_WITH_TIMEOUT(list().holdsResult() && !list().arriving(), 20000);
    QCOMPARE(form->grid()->model()->rowCount(), fastRows + slowRows);
    QCOMPARE(form->versionLimitEdit()->text(), QStringLiteral("1204")); // read again
    QCOMPARE(messenger.take(), QStringList());
    QVERIFY(!form->store().listBusy());
}

void ListViewTest::sessionLostWhileTheListArrives()
{
    makeListArriveSlowly();
    form->readButton()->click();
    QVERIFY(list().arriving());
    server.killOperatorSessions();
    QTRY_VERIFY_WITH_TIMEOUT(!messenger.messages.isEmpty(), 20000);
    const QStringList shown = messenger.take();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(Expected::readFailed), qPrintable(shown[0]));
    // As any failed read: the grid is empty, and the next press reads afresh.
    QCOMPARE(form->grid()->model()->rowCount(), 0);
    QVERIFY(!form->store().listBusy());
    form->readButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!list().arriving(), 20000);
    QCOMPARE(form->grid()->model()->rowCount(), fastRows + slowRows);
    QCOMPARE(messenger.take(), QStringList());
}

void ListViewTest::anotherCommandWaitsForTheList()
{
    makeListArriveSlowly();
    form->readButton()->click();
    QVERIFY(list().arriving());
    // Any other command runs once the list is whole, as every command runs after the one before it.
    form->connectButton()->click();
    QVERIFY(!list().arriving());
    QCOMPARE(form->grid()->model()->rowCount(), fastRows + slowRows);
    QCOMPARE(messenger.take(), QStringList{Expected::connected});
}

void ListViewTest::numbersShowAsPlainDecimal()
{
    // On a Spanish desktop a view groups a number's digits: the list's are shown as the server writes them.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QModelIndex largest = form->grid()->model()->index(5, 5);
    QCOMPARE(form->grid()->itemDelegate()->metaObject()->className(), QStringLiteral("QStyledItemDelegate"));
    auto* delegate = static_cast<QStyledItemDelegate*>(form->grid()->itemDelegate());
    QCOMPARE(delegate->displayText(largest.data(), spanish), QStringLiteral("2147483647"));
    QCOMPARE(delegate->displayText(form->grid()->model()->index(3, 5).data(), spanish), QStringLiteral("-5"));
}

QTEST_MAIN(ListViewTest)
#include "tst_window_fetchlist.moc"
