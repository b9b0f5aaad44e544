#include "app/DesktopSetup.h"
#include "app/MessageBoxMessenger.h"
#include "app/WindowCommands.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/Fakes.h"
#include "tests/support/TestWindow.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>
#include <set>

namespace {

// Records the presses the window passes on, without running them (the timer's ticks are left out).
class RecordingCommands final : public WindowCommands {
public:
    void connectDatabase(WindowView&) override { pressed << QStringLiteral("connect"); }
    void read(WindowView&) override { pressed << QStringLiteral("read"); }
    void chooseFile(WindowView&) override { pressed << QStringLiteral("chooseFile"); }
    void publish(WindowView&) override { pressed << QStringLiteral("publish"); }
    void undo(WindowView&) override { pressed << QStringLiteral("undo"); }
    void history(WindowView&) override { pressed << QStringLiteral("history"); }
    void applyTarget(WindowView&) override {}
    QStringList pressed;
};

// A fetch list of any length that computes its cells and notes which rows a view asked for.
class CountingList final : public QAbstractTableModel {
public:
    explicit CountingList(int rows)
        : rows_(rows)
    {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        rowsAsked.insert(index.row());
        return index.column() == 1 ? QVariant(QStringLiteral("R")) : QVariant(index.row());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const QStringList titles{"ApplicationId", "Verb",        "LocalFileOrDir",
                                 "RemoteFile",    "FileVersion", "FileSize"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    mutable std::set<int> rowsAsked;

private:
    int rows_;
};

// The list as the store titles it, one row per value given.
std::unique_ptr<QStandardItemModel> listOf(const QList<QList<QVariant>>& rows)
{
    auto list = std::make_unique<QStandardItemModel>(static_cast<int>(rows.size()), 6);
    list->setHorizontalHeaderLabels(
        {"ApplicationId", "Verb", "LocalFileOrDir", "RemoteFile", "FileVersion", "FileSize"});
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column)
            list->setData(list->index(row, column), rows[row][column]);
    }
    return list;
}

} // namespace

// The window as the operator first sees it, found by object name as a UI-automation tool would.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's own texts, the icon and the desktop file name, as the executable sets them up.
    void initTestCase()
    {
        setUpDesktop(*qApp);
        QVERIFY(QApplication::windowIcon().isNull()); // looked up only once a window has been painted
    }
    void init()
    {
        settings.host = QStringLiteral("db.example.test");
        settings.port = 3307;
        settings.password = QStringLiteral("not-shown-anywhere");
        testWindow = std::make_unique<TestWindow>(settings, messenger, chooser);
        form = &testWindow->window();
    }
    void cleanup() { testWindow.reset(); }

    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void tabOrder();
    void firstFocusOnTheFirstInTabOrder();
    void shortcutsPressTheirButtons_data();
    void shortcutsPressTheirButtons();
    void focusIsVisible_data();
    void focusIsVisible();
    void captionsHaveRoom_data();
    void captionsHaveRoom();
    void gridScrollsButNeverEdits();
    void numberColumnsShowInt32InFull_data();
    void numberColumnsShowInt32InFull();
    void columnTitlesShowInFull();
    void gridAsksOnlyForTheRowsItShows();
    void windowIcon_data();
    void windowIcon();
    void frameSizeAndPlace();
    void resizeGrowsTheListAlone_data();
    void resizeGrowsTheListAlone();
    void neverSmallerThanTheFirstSize();
    void sizeSurvivesARestart_data();
    void sizeSurvivesARestart();
    void startState();
    void skinColours();
    void statusBarNamesTheServerButNotThePassword();
    void messageBoxIsModalAndCloses();
    void boxesWearTheWindowsSkin_data();
    void boxesWearTheWindowsSkin();
    void fileDialogReturnsTheChosenName();
    void fileDialogCancelled();
    void fileDialogSpeaksSpanish();
    void accessibleNamesMatchWhatTheOperatorSees_data();
    void accessibleNamesMatchWhatTheOperatorSees();

private:
    ConnectionSettings settings;
    RecordingMessenger messenger;
    ScriptedFileChooser chooser;
    std::unique_ptr<TestWindow> testWindow;
    TForm1* form = nullptr;
};

void WindowTest::controlsAsLaidOut_data()
{
    // Each row: the object name automation finds the control by, and the role the other tests reach it by.
    QTest::addColumn<Role>("role");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("enabled");

    const auto row = [](const char* name, const Role& role, const char* className, const QString& text,
                        QRect geometry, bool enabled = true) {
        QTest::newRow(name) << role << QString::fromLatin1(className) << text << geometry << enabled;
    };
    row("sRadioButton1", Role::target(0), "QRadioButton", "Carperta Raiz", {20, 10, 92, 19});
    row("sRadioButton2", Role::target(1), "QRadioButton", "Avatar.xfs", {122, 10, 78, 19});
    row("sRadioButton3", Role::target(2), "QRadioButton", "graphics.xfs", {205, 12, 79, 20});
    row("sRadioButton4", Role::target(3), "QRadioButton", "Sound.xfs", {308, 14, 75, 19});
    row("sLabel1", {}, "QLabel", "AppId", {22, 45, 29, 13});
    row("sLabel2", {}, "QLabel", "Verb", {78, 45, 22, 13});
    row("sLabel3", {}, "QLabel", "LocalFile", {140, 45, 40, 13});
    row("sLabel4", {}, "QLabel", "RemoteFile", {229, 45, 53, 13});
    row("sLabel5", {}, "QLabel", "FileVersion", {339, 45, 51, 13});
    row("sLabel6", {}, "QLabel", "FileSize", {407, 45, 35, 13});
    row("sEdit1", &TForm1::applicationIdEdit, "QLineEdit", "701", {18, 64, 38, 21}, false);
    row("sEdit2", &TForm1::verbEdit, "QLineEdit", "", {70, 64, 39, 21}, false);
    row("sEdit3", &TForm1::localFileEdit, "QLineEdit", "", {126, 63, 78, 21}, false);
    row("filesxfs", &TForm1::remoteFileEdit, "QLineEdit", "", {223, 63, 105, 21});
    row("sEdit4", &TForm1::fileVersionEdit, "QLineEdit", "", {345, 64, 33, 21});
    row("FileSize", &TForm1::fileSizeEdit, "QLineEdit", "", {400, 62, 75, 21});
    row("sLabel7", {}, "QLabel", "Version Actual", {24, 109, 68, 13});
    row("sEdit5", &TForm1::versionLimitEdit, "QLineEdit", "", {107, 105, 44, 21});
    row("DBGrid1", &TForm1::fetchListView, "QTableView", "", {4, 128, 487, 152});
    row("sButton2", &TForm1::connectButton, "QPushButton", "ConectarDB", {9, 300, 75, 25});
    row("sButton3", &TForm1::readButton, "QPushButton", "Obtener datos", {91, 300, 75, 25});
    row("sButton4", &TForm1::publishButton, "QPushButton", "Actualizar Nuevo fetch", {174, 300, 114, 24});
    row("sButton1", &TForm1::chooseFileButton, "QPushButton", "Seleccionar xfs", {304, 300, 75, 25});
    row("StatusBar1", &TForm1::statusBar, "QStatusBar", "", {0, 332, 498, 19});
    row("Timer1", &TForm1::targetTimer, "QTimer", "", {}); // a component without a place
}

void WindowTest::controlsAsLaidOut()
{
    QFETCH(Role, role);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);

    QObject* const object = form->findChild<QObject*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(object);
    QCOMPARE(object->parent(), form);
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);
    if (role)
        QCOMPARE(testWindow->control<QObject>(role), object);
    auto* control = qobject_cast<QWidget*>(object);
    if (!control)
        return;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // A label fits its text: the laid-out width with Tahoma, a little more with a wider fallback font.
        QCOMPARE(label->pos(), geometry.topLeft());
        QCOMPARE(label->height(), geometry.height());
        QCOMPARE(label->width(), std::max(geometry.width(), label->sizeHint().width()));
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    QCOMPARE(control->isEnabled(), enabled);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        QCOMPARE(label->text(), text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        QCOMPARE(edit->text(), text);
}

void WindowTest::tabOrder()
{
    // The controls Tab stops at, in order (the disabled edits are skipped while disabled). The grid is read
    // and scrolled with the mouse: never a stop.
    const QList<QWidget*> stops{
        testWindow->chooseFileButton(), testWindow->applicationIdEdit(), testWindow->verbEdit(),
        testWindow->rootTarget(),       testWindow->avatarTarget(),      testWindow->graphicsTarget(),
        testWindow->soundTarget(),      testWindow->localFileEdit(),     testWindow->remoteFileEdit(),
        testWindow->fileVersionEdit(),  testWindow->fileSizeEdit(),      testWindow->versionLimitEdit(),
        testWindow->connectButton(),    testWindow->readButton(),        testWindow->publishButton()};
    QStringList expected;
    for (const QWidget* stop : stops)
        expected << stop->objectName();
    QStringList chain;
    QWidget* const first = stops.first();
    QWidget* widget = first;
    do {
        if (widget->parentWidget() == form && (widget->focusPolicy() & Qt::TabFocus))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first);
    QCOMPARE(chain, expected);
}

void WindowTest::firstFocusOnTheFirstInTabOrder()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QCOMPARE(QApplication::focusWidget(), testWindow->chooseFileButton());
}

void WindowTest::shortcutsPressTheirButtons_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<Role>("focus");
    QTest::addColumn<QStringList>("pressed");
    // Keys work from inside an edit too, but for Ctrl+Z, which there undoes the typing.
    const Role edit(&TForm1::remoteFileEdit);
    QTest::newRow("F5: Obtener datos") << QKeySequence(Qt::Key_F5) << edit << QStringList{"read"};
    QTest::newRow("Ctrl+O: Seleccionar xfs")
        << QKeySequence(Qt::CTRL | Qt::Key_O) << edit << QStringList{"chooseFile"};
    QTest::newRow("plain O types, presses nothing") << QKeySequence(Qt::Key_O) << edit << QStringList{};
    QTest::newRow("Ctrl+Z: undo the last publish")
        << QKeySequence(Qt::CTRL | Qt::Key_Z) << Role(&TForm1::publishButton) << QStringList{"undo"};
    QTest::newRow("Ctrl+Z in an edit undoes its typing")
        << QKeySequence(Qt::CTRL | Qt::Key_Z) << edit << QStringList{};
}

void WindowTest::shortcutsPressTheirButtons()
{
    QFETCH(QKeySequence, key);
    QFETCH(Role, focus);
    QFETCH(QStringList, pressed);
    RecordingCommands commands;
    TForm1 window(commands);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focus.in(window)->setFocus();
    auto* edit = focus.in<QLineEdit>(window);
    if (edit)
        QTest::keyClicks(edit, QStringLiteral("abc"));    // something typed there to undo
    QTest::keySequence(QApplication::focusWidget(), key); // as typed: to the control with the focus
    QCOMPARE(commands.pressed, pressed);
    if (key == QKeySequence(Qt::CTRL | Qt::Key_Z) && edit)
        QCOMPARE(edit->text(), QString());
    for (const QPushButton* button : {window.chooseFileButton(), window.readButton()})
        QVERIFY(!button->text().contains(u'&')); // captions unchanged: no mnemonic added
}

void WindowTest::focusIsVisible_data()
{
    QTest::addColumn<Role>("control");
    QTest::newRow("button") << Role(&TForm1::connectButton);
    QTest::newRow("radio button") << Role::target(0);
    QTest::newRow("edit") << Role(&TForm1::remoteFileEdit);
}

void WindowTest::focusIsVisible()
{
    QFETCH(Role, control);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QWidget* widget = testWindow->control(control);
    QVERIFY(!widget->hasFocus());
    const QImage withoutFocus = widget->grab().toImage();
    const QRect place = widget->geometry();
    widget->setFocus(Qt::TabFocusReason);
    QVERIFY(widget->hasFocus());
    QVERIFY2(widget->grab().toImage() != withoutFocus, "the focused control looks the same as before");
    QCOMPARE(widget->geometry(), place);
}

void WindowTest::captionsHaveRoom_data()
{
    QTest::addColumn<Role>("button");
    QTest::newRow("Seleccionar xfs") << Role(&TForm1::chooseFileButton);
    QTest::newRow("ConectarDB") << Role(&TForm1::connectButton);
    QTest::newRow("Obtener datos") << Role(&TForm1::readButton);
    QTest::newRow("Actualizar Nuevo fetch") << Role(&TForm1::publishButton);
}

void WindowTest::captionsHaveRoom()
{
    QFETCH(Role, button);
    auto* control = testWindow->control<QPushButton>(button);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QStyleOptionButton option;
    option.initFrom(control);
    option.text = control->text();
    const QRect contents = control->style()->subElementRect(QStyle::SE_PushButtonContents, &option, control);
    const int room = 2; // pixels between the frame and the caption, each side
    QVERIFY2(contents.left() >= 1 + room && control->width() - 1 - contents.right() >= 1 + room,
             qPrintable(QStringLiteral("contents %1..%2 of %3")
                            .arg(contents.left())
                            .arg(contents.right())
                            .arg(control->width())));
    const int captionWidth = control->fontMetrics().horizontalAdvance(control->text());
#ifdef Q_OS_WIN
    // Tahoma at 10 pixels needs 72 for "Seleccionar xfs": with the frame, 3 more than the historic 75-pixel
    // button has, so the caption touches its frame. A smaller font would shrink every caption for one.
    if (control == testWindow->chooseFileButton())
        QEXPECT_FAIL("", "Tahoma's caption is 3 pixels too wide for its button", Continue);
#endif
    QVERIFY2(captionWidth <= contents.width(),
             qPrintable(QStringLiteral("caption %1 px in %2 px").arg(captionWidth).arg(contents.width())));
}

void WindowTest::gridScrollsButNeverEdits()
{
    QList<QList<QVariant>> rows;
    for (int row = 0; row < 40; ++row)
        rows.append(
            {701, QStringLiteral("R"), QStringLiteral(".\\"), QStringLiteral("patch.xfs"), row, 4096});
    const auto list = listOf(rows);
    form->showFetchList(*list);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTableView* grid = testWindow->grid();
    QVERIFY(grid->isEnabled());
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Rows can be selected (to copy them), by the mouse: the list takes the keys when clicked, never by Tab.
    QCOMPARE(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(grid->focusPolicy(), Qt::ClickFocus);

    QScrollBar* scrollBar = grid->verticalScrollBar();
    QVERIFY(scrollBar->isVisible());
    QCOMPARE(scrollBar->value(), 0);
    const QPoint inside = grid->viewport()->rect().center();
    QWheelEvent wheel(inside, grid->viewport()->mapToGlobal(inside), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    QVERIFY2(scrollBar->value() > 0, "the wheel did not scroll the list");
    grid->scrollToBottom();
    QCOMPARE(scrollBar->value(), scrollBar->maximum());
    const QRect lastRow = grid->visualRect(grid->model()->index(39, 0));
    QVERIFY(!grid->horizontalScrollBar()->isVisible());       // every column in sight
    QCOMPARE(grid->horizontalHeader()->font(), form->font()); // titles in the skin's font
    QVERIFY(grid->viewport()->rect().contains(lastRow));

    // A double click and typing on a cell open no editor: the click selects the cell's whole row.
    const QModelIndex cell = grid->model()->index(39, 3);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTest::keyClicks(grid, QStringLiteral("x"));
    QTest::keyClick(grid, Qt::Key_F2);
    QVERIFY(grid->viewport()->findChildren<QLineEdit*>().isEmpty());
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.front().row(), 39);
    QCOMPARE(list->item(39, 3)->text(), QStringLiteral("patch.xfs"));
    QCOMPARE(QApplication::focusWidget(), grid); // the click gave the list the keys (Ctrl+C copies)
}

void WindowTest::numberColumnsShowInt32InFull_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("ApplicationId") << 0;
    QTest::newRow("FileVersion") << 4;
    QTest::newRow("FileSize") << 5;
}

void WindowTest::numberColumnsShowInt32InFull()
{
    QFETCH(int, column);
    QList<QVariant> lowest(6, -2147483647 - 1);
    QList<QVariant> highest(6, 2147483647);
    lowest[1] = highest[1] = QStringLiteral("R");
    const auto list = listOf({lowest, highest});
    form->showFetchList(*list);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTableView* grid = testWindow->grid();
    for (int row = 0; row < 2; ++row) {
        const QModelIndex cell = grid->model()->index(row, column);
        QCOMPARE(cell.data().toString(),
                 row == 0 ? QStringLiteral("-2147483648") : QStringLiteral("2147483647"));
        // What the cell's text needs with the delegate's margins, and the grid line.
        const int needed = grid->sizeHintForIndex(cell).width() + 1;
        QVERIFY2(grid->columnWidth(column) >= needed,
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(grid->columnWidth(column)).arg(needed)));
    }
}

void WindowTest::columnTitlesShowInFull()
{
    const auto list = listOf({});
    form->showFetchList(*list);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QHeaderView* header = testWindow->grid()->horizontalHeader();
    for (int column = 0; column < list->columnCount(); ++column) {
        QStyleOptionHeader section;
        section.initFrom(header);
        section.rect = QRect(0, 0, header->sectionSize(column), header->height());
        section.text = list->headerData(column, Qt::Horizontal).toString();
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &section, header);
        QVERIFY2(label.width() >= header->fontMetrics().horizontalAdvance(section.text),
                 qPrintable(section.text));
    }
}

void WindowTest::gridAsksOnlyForTheRowsItShows()
{
    // A million rows: the view stays lazy (fixed row heights, widths from the font), so showing the list
    // and jumping to its end reads only the rows on screen.
    CountingList list(1000000);
    form->showFetchList(list);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->showNewestEntry();
    testWindow->grid()->viewport()->repaint();
    QVERIFY(list.rowsAsked.contains(999999));
    QVERIFY2(list.rowsAsked.size() < 40, qPrintable(QString::number(list.rowsAsked.size())));
    form->showFetchList(*listOf({})); // unbinds the counting list before it goes
}

void WindowTest::windowIcon_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed in the icon theme") << true;
    QTest::newRow("not installed: the packaged pictures") << false;
}

void WindowTest::windowIcon()
{
    QFETCH(bool, installed);
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("fetch-publisher"));
    form->show(); // the icon is looked up once a window has been painted
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QTRY_VERIFY(!form->windowIcon().isNull());

    // An icon theme of one picture, a plain red square, as an installed icon.
    QTemporaryDir icons;
    QVERIFY(QDir().mkpath(icons.filePath(QStringLiteral("hicolor/48x48/apps"))));
    QFile index(icons.filePath(QStringLiteral("hicolor/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QImage red(48, 48, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    if (installed)
        QVERIFY(red.save(icons.filePath(QStringLiteral("hicolor/48x48/apps/fetch-publisher.png"))));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({icons.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QImage shown =
        applicationIcon().pixmap(48).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QIcon::setThemeName(themeName);
    QIcon::setThemeSearchPaths(searchPaths);

    const QImage packaged =
        QImage(QStringLiteral(FETCH_PUBLISHER_SOURCE_DIR "/packaging/icons/fetch-publisher-48.png"))
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!packaged.isNull());
    QCOMPARE(shown, installed ? red : packaged);
}

void WindowTest::frameSizeAndPlace()
{
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(QString::fromLatin1(form->metaObject()->className()), QStringLiteral("TForm1"));
    QCOMPARE(form->size(), QSize(498, 351));
    QCOMPARE(form->minimumSize(), QSize(498, 351));
    QVERIFY(form->maximumSize().width() > 498 && form->maximumSize().height() > 351);
    const Qt::WindowFlags flags = form->windowFlags();
    QCOMPARE(form->windowType(), Qt::Window);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->pos(), QPoint(447, 307));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(form->font().families().constFirst(), QStringLiteral("Tahoma"));
    QVERIFY(!form->windowTitle().isEmpty());
}

void WindowTest::resizeGrowsTheListAlone_data()
{
    QTest::addColumn<QSize>("grown");
    QTest::newRow("wider") << QSize(200, 0);
    QTest::newRow("taller") << QSize(0, 150);
    QTest::newRow("both") << QSize(90, 240);
}

void WindowTest::resizeGrowsTheListAlone()
{
    QFETCH(QSize, grown);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QHash<const QWidget*, QRect> before;
    for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        before.insert(control, control->geometry());
    const int listHeight = testWindow->grid()->viewport()->height();

    form->resize(form->size() + grown);
    QTRY_COMPARE(form->size(), QSize(498, 351) + grown);

    const QSet<const QWidget*> buttons{testWindow->chooseFileButton(), testWindow->connectButton(),
                                       testWindow->readButton(), testWindow->publishButton()};
    for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QRect expected = before.value(control);
        if (control == testWindow->grid())
            expected.setSize(expected.size() + grown);
        else if (control == testWindow->statusBar())
            expected = QRect(0, 332 + grown.height(), form->width(), 19);
        else if (buttons.contains(control))
            expected.translate(0, grown.height()); // below the list, at the same distance from the bottom
        QCOMPARE(control->geometry(), expected);
    }
    QCOMPARE(testWindow->grid()->viewport()->height(), listHeight + grown.height());
}

void WindowTest::neverSmallerThanTheFirstSize()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->resize(700, 500);
    QTRY_COMPARE(form->size(), QSize(700, 500));
    form->resize(300, 200);
    QTRY_COMPARE(form->size(), QSize(498, 351));
    QCOMPARE(testWindow->grid()->geometry(), QRect(4, 128, 487, 152));
    QCOMPARE(testWindow->statusBar()->geometry(), QRect(0, 332, 498, 19));
    QCOMPARE(testWindow->publishButton()->geometry(), QRect(174, 300, 114, 24));
}

void WindowTest::sizeSurvivesARestart_data()
{
    // closed: the size the window had as the operator closed it, or none when a file from elsewhere (another
    // screen, a hand edit, an earlier release) says remembered under key: a size is written as Qt records a
    // window of that size.
    QTest::addColumn<QSize>("closed");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("remembered");
    QTest::addColumn<QSize>("restarted");
    const QString geometry = QStringLiteral("window/geometry");
    QTest::newRow("as closed") << QSize(700, 500) << false << QString() << QVariant() << QSize(700, 500);
    QTest::newRow("as closed at the first size")
        << QSize(498, 351) << false << QString() << QVariant() << QSize(498, 351);
    QTest::newRow("maximized, then its own size")
        << QSize(600, 400) << true << QString() << QVariant() << QSize(600, 400);
    QTest::newRow("smaller than the first")
        << QSize() << false << geometry << QVariant(QSize(400, 300)) << QSize(498, 351);
    QTest::newRow("narrower than the first")
        << QSize() << false << geometry << QVariant(QSize(400, 500)) << QSize(498, 500);
    QTest::newRow("larger than the screen")
        << QSize() << false << geometry << QVariant(QSize(5000, 4000)) << QSize(498, 351);
    QTest::newRow("not a placement") << QSize() << false << geometry << QVariant(QStringLiteral("700x500"))
                                     << QSize(498, 351);
    QTest::newRow("damaged") << QSize() << false << geometry << QVariant(QByteArray("\x01\xd9\xd0\xcb"))
                             << QSize(498, 351);
    QTest::newRow("an earlier release's size")
        << QSize() << false << QStringLiteral("window/size") << QVariant(QSize(700, 500)) << QSize(498, 351);
}

void WindowTest::sizeSurvivesARestart()
{
    QFETCH(QSize, closed);
    QFETCH(bool, maximized);
    QFETCH(QString, key);
    QFETCH(QVariant, remembered);
    QFETCH(QSize, restarted);

    const QTemporaryDir state;
    const auto start = [&] {
        testWindow.reset();
        testWindow = std::make_unique<TestWindow>(settings, messenger, chooser, state.path());
        form = &testWindow->window();
        form->show();
        return QTest::qWaitForWindowExposed(form);
    };
    QVERIFY(start());
    if (closed.isValid()) {
        form->resize(closed);
        QTRY_COMPARE(form->size(), closed);
        if (maximized) {
            form->showMaximized();
            QTRY_VERIFY(form->isMaximized());
        }
        QVERIFY(form->close());
    } else {
        if (key == QLatin1String("window/geometry") &&
            remembered.metaType() == QMetaType::fromType<QSize>()) {
            QWidget elsewhere;
            elsewhere.resize(remembered.toSize());
            remembered = elsewhere.saveGeometry();
        }
        QSettings file(QDir(state.path()).filePath(QStringLiteral("window.ini")), QSettings::IniFormat);
        file.setValue(key, remembered);
    }

    QVERIFY(start());
    QCOMPARE(form->isMaximized(), maximized);
    if (maximized)
        form->showNormal();
    QTRY_COMPARE(form->size(), restarted);
    QCOMPARE(testWindow->grid()->size(), QSize(487, 152) + (restarted - QSize(498, 351)));
}

void WindowTest::startState()
{
    for (const QRadioButton* target : {testWindow->rootTarget(), testWindow->avatarTarget(),
                                       testWindow->graphicsTarget(), testWindow->soundTarget()})
        QVERIFY(!target->isChecked());
    QCOMPARE(testWindow->grid()->model(), nullptr); // unbound until the first read
    QVERIFY(testWindow->targetTimer()->isActive());
    QCOMPARE(testWindow->targetTimer()->interval(), 1000);
    QVERIFY(messenger.messages.isEmpty());
}

void WindowTest::skinColours()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QImage image = form->grab().toImage();
    const QPoint insideEdit = testWindow->versionLimitEdit()->geometry().center() + QPoint(15, 0);
    QCOMPARE(image.pixelColor(insideEdit), QColor(Qt::black));
    QCOMPARE(testWindow->versionLimitEdit()->palette().color(QPalette::Text),
             QColor(0xc0, 0xc0, 0xc0)); // silver
    const QLabel* label = testWindow->labelOf(testWindow->versionLimitEdit());
    QVERIFY(label);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xc0, 0xc0, 0xc0));
}

void WindowTest::statusBarNamesTheServerButNotThePassword()
{
    auto* panel = testWindow->statusBar()->findChild<QLabel*>(QStringLiteral("statusPanel"));
    QVERIFY(panel);
    QCOMPARE(panel->width(), 50);
    QCOMPARE(panel->text(), Expected::statusPanel);
    QCOMPARE(panel->font(), form->font()); // the skin's font, as everywhere in the window
    QVERIFY(testWindow->statusBar()->isAncestorOf(testWindow->serverStatus()));
    const QString server = testWindow->serverStatus()->text();
    QVERIFY2(server.contains(QStringLiteral("db.example.test:3307/vkrs")), qPrintable(server));
    QVERIFY(!server.contains(settings.password));
}

void WindowTest::messageBoxIsModalAndCloses()
{
    QString shownText;
    QString shownTitle;
    bool wasModal = false;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownText = box->text();
        shownTitle = box->windowTitle();
        wasModal = box->isModal();
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->button(QMessageBox::Ok)->text().remove(u'&'), QStringLiteral("Aceptar"));
        box->button(QMessageBox::Ok)->click();
    });
    MessageBoxMessenger real;
    real.show(Expected::connected);
    QCOMPARE(shownText, Expected::connected);
    QCOMPARE(shownTitle, Expected::applicationTitle);
    QVERIFY(wasModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void WindowTest::boxesWearTheWindowsSkin_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("message") << false;
    QTest::newRow("question") << true;
}

void WindowTest::boxesWearTheWindowsSkin()
{
    QFETCH(bool, question);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const QColor face = form->grab().toImage().pixelColor(2, 2);
    QImage box;
    QColor textColour;
    QFont textFont;
    QFont buttonFont;
    QTimer::singleShot(0, this, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(shown);
        box = shown->grab().toImage();
        const auto labels = shown->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            if (!label->text().isEmpty()) {
                textColour = label->palette().color(QPalette::WindowText);
                textFont = label->font();
            }
        }
        buttonFont = shown->buttons().constFirst()->font();
        shown->buttons().constFirst()->click();
    });
    MessageBoxMessenger real;
    if (question)
        real.confirm(QStringLiteral("¿Seguro?"));
    else
        real.show(Expected::connected);
    QVERIFY(!box.isNull());
    // The window's face, its silver text and its buttons' font, on a box that stands on its own.
    QCOMPARE(box.pixelColor(2, 2), face);
    QCOMPARE(textColour, QColor(0xc0, 0xc0, 0xc0));
    QCOMPARE(textFont.families().constFirst(), form->font().families().constFirst());
    QCOMPARE(buttonFont.families().constFirst(), testWindow->connectButton()->font().families().constFirst());
}

// Drives the real dialog: the operator types a name that need not exist, and accepts or cancels.
static std::optional<QString> chooseInRealDialog(const QString& typedName, bool accept, QStringList& filters)
{
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        filters = dialog->nameFilters();
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QVERIFY(dialog->minimumSize() != dialog->maximumSize()); // resizable
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(typedName);
        QMetaObject::invokeMethod(dialog, accept ? "accept" : "reject");
    });
    DialogFileChooser chooser(QFileDialog::DontUseNativeDialog);
    return chooser.chooseXfsFile();
}

void WindowTest::fileDialogReturnsTheChosenName()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("not-yet-there.xfs"));
    QStringList filters;
    QCOMPARE(chooseInRealDialog(path, true, filters), std::optional<QString>(path));
    QCOMPARE(filters, QStringList{Expected::fileFilter});
}

void WindowTest::fileDialogCancelled()
{
    QStringList filters;
    QCOMPARE(chooseInRealDialog(QStringLiteral("/tmp/x.xfs"), false, filters), std::optional<QString>());
}

void WindowTest::fileDialogSpeaksSpanish()
{
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("parches")));
    QStringList buttons;
    QString typeLabel;
    QString folderType;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text().remove(u'&');
        typeLabel = dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text().remove(u'&');
        // The type column of a folder, which Qt's own translations of this release leave in English.
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(folder.path());
        auto* files = dialog->findChild<QFileSystemModel*>();
        QVERIFY(files);
        const QString subfolder = folder.filePath(QStringLiteral("parches"));
        QTRY_VERIFY(!files->index(subfolder, 2).data().toString().isEmpty());
        folderType = files->index(subfolder, 2).data().toString();
        dialog->reject();
    });
    DialogFileChooser realChooser(QFileDialog::DontUseNativeDialog);
    QCOMPARE(realChooser.chooseXfsFile(), std::optional<QString>());
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Abrir", "Cancelar"}));
    QCOMPARE(typeLabel, QStringLiteral("Ficheros de tipo:"));
    // The system names a folder's type: "Folder" here, "File Folder" on Windows, each in its Spanish.
    QVERIFY2(folderType == QStringLiteral("Carpeta") || folderType == QStringLiteral("Carpeta de archivos"),
             qPrintable(folderType));
}

void WindowTest::accessibleNamesMatchWhatTheOperatorSees_data()
{
    QTest::addColumn<Role>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    const auto row = [](const Role& control, const QString& name, QAccessible::Role role) {
        QTest::newRow(qPrintable(name)) << control << name << int(role);
    };
    row(Role::target(0), Expected::targetRoot, QAccessible::RadioButton);
    row(Role::target(3), Expected::targetSound, QAccessible::RadioButton);
    row(&TForm1::applicationIdEdit, Expected::labelAppId, QAccessible::EditableText);
    row(&TForm1::verbEdit, Expected::labelVerb, QAccessible::EditableText);
    row(&TForm1::localFileEdit, Expected::labelLocalFile, QAccessible::EditableText);
    row(&TForm1::remoteFileEdit, Expected::labelRemoteFile, QAccessible::EditableText);
    row(&TForm1::fileVersionEdit, Expected::labelFileVersion, QAccessible::EditableText);
    row(&TForm1::fileSizeEdit, Expected::labelFileSize, QAccessible::EditableText);
    row(&TForm1::versionLimitEdit, Expected::labelVersionLimit, QAccessible::EditableText);
    row(&TForm1::fetchListView, Expected::gridName, QAccessible::Table);
    row(&TForm1::chooseFileButton, Expected::buttonChooseFile, QAccessible::Button);
    row(&TForm1::connectButton, Expected::buttonConnect, QAccessible::Button);
    row(&TForm1::readButton, Expected::buttonRead, QAccessible::Button);
    row(&TForm1::publishButton, Expected::buttonPublish, QAccessible::Button);
}

void WindowTest::accessibleNamesMatchWhatTheOperatorSees()
{
    QFETCH(Role, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget* widget = testWindow->control(control);
    QVERIFY(widget);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(int(accessible->role()), role);
    // A screen reader finds the control from the window by walking the accessible tree.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form);
    QVERIFY(window->indexOfChild(accessible) >= 0);
}

QTEST_MAIN(WindowTest)
#include "tst_window_form.moc"
