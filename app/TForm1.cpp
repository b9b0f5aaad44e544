#include "app/TForm1.h"

#include "app/ElidingLabel.h"
#include "app/HistoryDialog.h"
#include "app/ListControls.h"
#include "app/Logging.h"
#include "app/Skin.h"
#include "app/VisibleTextDelegate.h"
#include "app/WindowCommands.h"
#include "app/WindowPlacement.h"
#include "app/WindowTexts.h"
#include "core/Targets.h"
#include "core/Texts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include <utility>

namespace {

// The client area's size, first and smallest, and the places there of the controls that follow a larger
// window.
constexpr QSize defaultSize(498, 351);
constexpr QRect listPlace(4, 128, 487, 152);
constexpr int buttonsTop = 300;
constexpr int statusBarTop = 332;
constexpr int statusBarHeight = 19;
constexpr int screenLeft = 447;
constexpr int screenTop = 307;
constexpr int statusPanelWidth = 50;
constexpr int timerIntervalMs = 1000;
constexpr int findBarHeight = 24; // taken from the list's bottom while the find bar shows

// A command of the window's as the operator gives it, told to the diagnostics first.
auto given(WindowCommands& commands, WindowView& view, const char* name,
           void (WindowCommands::*command)(WindowView&))
{
    return [&commands, &view, name, command] {
        qCDebug(appLog) << "command:" << name;
        (commands.*command)(view);
    };
}

template <typename Control>
Control* place(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* control = new Control(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    control->setAccessibleName(text);
    return control;
}

QLabel* placeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry)
{
    auto* label = place<QLabel>(parent, name, text, geometry);
    // Labels fit their text: with Tahoma that is the laid-out width, a fallback font may need a few pixels
    // more.
    label->resize(std::max(geometry.width(), label->sizeHint().width()), geometry.height());
    return label;
}

QLineEdit* placeEdit(QWidget* parent, const char* name, QRect geometry, const QLabel* label, bool enabled)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setEnabled(enabled);
    edit->setAccessibleName(label->text());
    return edit;
}

} // namespace

TForm1::TForm1(WindowCommands& commands, QString placementFile, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint)
    , commands_(commands)
    , placementFile_(std::move(placementFile))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Texts::windowCaption);
    setMinimumSize(defaultSize);
    resize(defaultSize);
    move(screenLeft, screenTop);
    applySkin(*this);

    createControls();
    setTabOrder();
    restorePlacement(*this, placementFile_);

    connect(chooseFileButton_, &QPushButton::clicked, this,
            given(commands_, *this, "choose a file", &WindowCommands::chooseFile));
    connect(connectButton_, &QPushButton::clicked, this,
            given(commands_, *this, "connect", &WindowCommands::connectDatabase));
    connect(readButton_, &QPushButton::clicked, this, given(commands_, *this, "read", &WindowCommands::read));
    connect(publishButton_, &QPushButton::clicked, this,
            given(commands_, *this, "publish", &WindowCommands::publish));
    connect(targetTimer_, &QTimer::timeout, this, [this] { commands_.applyTarget(*this); });
    createShortcuts();
    // The timer would catch up within a second; applying the choice at once just feels better.
    for (QRadioButton* target : targetButtons_)
        connect(target, &QRadioButton::toggled, this, [this] { commands_.applyTarget(*this); });
    targetTimer_->start();
}

TForm1::~TForm1()
{
    // The list's behaviour watches the grid's events: it goes before the grid does.
    delete listControls_;
    listControls_ = nullptr;
    // The list belongs to the store, which may go first: unhook the view and its link from it.
    fetchListView_->setModel(nullptr);
    listLink_->setSourceModel(nullptr);
}

void TForm1::createControls()
{
    createTargets();
    createFields();
    createList();
    createButtons();
    createStatusBar();

    targetTimer_ = new QTimer(this);
    targetTimer_->setObjectName(QStringLiteral("Timer1"));
    targetTimer_->setInterval(timerIntervalMs);
    targetTimer_->setTimerType(Qt::PreciseTimer); // a coarse timer may tick up to 5 % late
}

void TForm1::createTargets()
{
    const std::array<QRect, 4> targetPlaces{
        {{20, 10, 92, 19}, {122, 10, 78, 19}, {205, 12, 79, 20}, {308, 14, 75, 19}}};
    const std::array<const char*, 4> targetNames{"sRadioButton1", "sRadioButton2", "sRadioButton3",
                                                 "sRadioButton4"};
    for (std::size_t index = 0; index < targetButtons_.size(); ++index)
        targetButtons_[index] =
            place<QRadioButton>(this, targetNames[index], targets()[index].caption, targetPlaces[index]);
}

void TForm1::createFields()
{
    const QLabel* applicationIdLabel = placeLabel(this, "sLabel1", Texts::labelAppId, {22, 45, 29, 13});
    const QLabel* verbLabel = placeLabel(this, "sLabel2", Texts::labelVerb, {78, 45, 22, 13});
    const QLabel* localFileLabel = placeLabel(this, "sLabel3", Texts::labelLocalFile, {140, 45, 40, 13});
    const QLabel* remoteFileLabel = placeLabel(this, "sLabel4", Texts::labelRemoteFile, {229, 45, 53, 13});
    const QLabel* fileVersionLabel = placeLabel(this, "sLabel5", Texts::labelFileVersion, {339, 45, 51, 13});
    const QLabel* fileSizeLabel = placeLabel(this, "sLabel6", Texts::labelFileSize, {407, 45, 35, 13});
    const QLabel* versionLimitLabel =
        placeLabel(this, "sLabel7", Texts::labelVersionLimit, {24, 109, 68, 13});

    applicationIdEdit_ = placeEdit(this, "sEdit1", {18, 64, 38, 21}, applicationIdLabel, false);
    applicationIdEdit_->setText(QString::number(applicationId));
    verbEdit_ = placeEdit(this, "sEdit2", {70, 64, 39, 21}, verbLabel, false);
    localFileEdit_ = placeEdit(this, "sEdit3", {126, 63, 78, 21}, localFileLabel, false);
    remoteFileEdit_ = placeEdit(this, "filesxfs", {223, 63, 105, 21}, remoteFileLabel, true);
    fileVersionEdit_ = placeEdit(this, "sEdit4", {345, 64, 33, 21}, fileVersionLabel, true);
    fileSizeEdit_ = placeEdit(this, "FileSize", {400, 62, 75, 21}, fileSizeLabel, true);
    versionLimitEdit_ = placeEdit(this, "sEdit5", {107, 105, 44, 21}, versionLimitLabel, true);
}

void TForm1::createShortcuts()
{
    const auto keyText = [](const QShortcut* shortcut) {
        return shortcut->key().toString(QKeySequence::NativeText);
    };
    // Keys for the two presses an operator repeats most; the captions stay as they are, the hints name them.
    const auto pressOnKey = [this](QKeySequence key, QPushButton* button, const char* name) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(QString::fromLatin1(name));
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        return shortcut;
    };
    const QShortcut* readShortcut = pressOnKey(QKeySequence(Qt::Key_F5), readButton_, "readShortcut");
    const QShortcut* chooseFileShortcut =
        pressOnKey(QKeySequence(Qt::CTRL | Qt::Key_O), chooseFileButton_, "chooseFileShortcut");
    undoShortcut_ = new QShortcut(QKeySequence::Undo, this);
    undoShortcut_->setObjectName(QStringLiteral("undoShortcut"));
    connect(undoShortcut_, &QShortcut::activated, this,
            given(commands_, *this, "undo", &WindowCommands::undo));
    historyShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    historyShortcut_->setObjectName(QStringLiteral("historyShortcut"));
    connect(historyShortcut_, &QShortcut::activated, this,
            given(commands_, *this, "history", &WindowCommands::history));
    findShortcut_ = new QShortcut(QKeySequence::Find, this);
    findShortcut_->setObjectName(QStringLiteral("findShortcut"));
    connect(findShortcut_, &QShortcut::activated, listControls_, &ListControls::openFind);
    serverOrderShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this);
    serverOrderShortcut_->setObjectName(QStringLiteral("serverOrderShortcut"));
    connect(serverOrderShortcut_, &QShortcut::activated, listControls_, &ListControls::showServerOrder);

    connectButton_->setToolTip(Texts::hintConnect);
    readButton_->setToolTip(Texts::hintRead.arg(keyText(readShortcut)));
    publishButton_->setToolTip(Texts::hintPublish.arg(keyText(undoShortcut_), keyText(historyShortcut_)));
    chooseFileButton_->setToolTip(Texts::hintChooseFile.arg(keyText(chooseFileShortcut)));
    findCloseButton_->setToolTip(
        Texts::findClose.arg(QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText)));
}

void TForm1::createList()
{
    listLink_ = new QIdentityProxyModel(this);
    listLink_->setObjectName(QStringLiteral("DataSource1"));
    fetchListView_ = new QTableView(this);
    fetchListView_->setObjectName(QStringLiteral("DBGrid1"));
    fetchListView_->setGeometry(listPlace);
    fetchListView_->setAccessibleName(Texts::gridName);
    fetchListView_->setTabKeyNavigation(false);
    fetchListView_->setWordWrap(false);
    fetchListView_->setItemDelegate(new VisibleTextDelegate(fetchListView_));
    fetchListView_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // By pixel down the rows too: scrolling by row has the view find a row's place after every change of the
    // list, which walks every row of a long one, many times while it arrives.
    fetchListView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights keep a million-row list lazy: nothing is measured per row.
    fetchListView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fetchListView_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    fetchListView_->verticalHeader()->hide();
    // Qt gives a header inside a styled view the application's font, not its window's: titles in the skin's.
    fetchListView_->horizontalHeader()->setFont(font());
    createFindBar();
    listControls_ = new ListControls(*fetchListView_, *findBar_, *findEdit_, *foundLabel_, this);
    connect(listControls_, &ListControls::findShown, this, &TForm1::placeList);
    connect(findCloseButton_, &QPushButton::clicked, listControls_, &ListControls::closeFind);
}

void TForm1::createFindBar()
{
    // Under the list while it shows (Ctrl+F), hidden otherwise.
    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("findBar"));
    findBar_->hide();
    auto* layout = new QHBoxLayout(findBar_);
    layout->setContentsMargins(0, 2, 0, 1);
    layout->setSpacing(4);
    auto* label = new QLabel(Texts::findLabel, findBar_);
    label->setObjectName(QStringLiteral("findLabel"));
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setObjectName(QStringLiteral("findEdit"));
    findEdit_->setPlaceholderText(Texts::findPlaceholder);
    findEdit_->setAccessibleName(Texts::findLabel);
    findCloseButton_ = new QPushButton(QStringLiteral("×"), findBar_);
    findCloseButton_->setObjectName(QStringLiteral("findCloseButton"));
    findCloseButton_->setAccessibleName(
        Texts::findClose.arg(QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText)));
    findCloseButton_->setFixedWidth(21);
    layout->addWidget(label);
    layout->addWidget(findEdit_, 1);
    layout->addWidget(findCloseButton_);
    // The status bar says how many entries the find shows, of how many.
    foundLabel_ = new QLabel(this);
    foundLabel_->setObjectName(QStringLiteral("statusFound"));
    foundLabel_->hide();
}

void TForm1::createButtons()
{
    connectButton_ = place<QPushButton>(this, "sButton2", Texts::buttonConnect, {9, buttonsTop, 75, 25});
    readButton_ = place<QPushButton>(this, "sButton3", Texts::buttonRead, {91, buttonsTop, 75, 25});
    publishButton_ = place<QPushButton>(this, "sButton4", Texts::buttonPublish, {174, buttonsTop, 114, 24});
    chooseFileButton_ =
        place<QPushButton>(this, "sButton1", Texts::buttonChooseFile, {304, buttonsTop, 75, 25});
}

void TForm1::createStatusBar()
{
    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setGeometry(0, statusBarTop, defaultSize.width(), statusBarHeight);
    statusBar_->setSizeGripEnabled(false);
    auto* statusPanel = new QLabel(Texts::statusPanel, statusBar_);
    statusPanel->setObjectName(QStringLiteral("statusPanel"));
    statusPanel->setFixedWidth(statusPanelWidth);
    // Texts longer than their room end in "…"; the whole is their hint.
    serverLabel_ = new ElidingLabel(statusBar_);
    serverLabel_->setObjectName(QStringLiteral("statusServer"));
    newestChangeLabel_ = new ElidingLabel(statusBar_);
    newestChangeLabel_->setObjectName(QStringLiteral("statusNewestChange"));
    warningLabel_ = new ElidingLabel(statusBar_);
    warningLabel_->setObjectName(QStringLiteral("statusWarning"));
    foundLabel_->setParent(statusBar_);
    // Like the grid's header, labels inside the styled status bar would get the application's font.
    for (QLabel* label : {statusPanel, serverLabel_, foundLabel_, newestChangeLabel_, warningLabel_})
        label->setFont(font());
    statusBar_->addWidget(statusPanel);
    statusBar_->addWidget(serverLabel_);
    statusBar_->addWidget(foundLabel_);
    statusBar_->addWidget(newestChangeLabel_, 1);
    statusBar_->addWidget(warningLabel_, 1);
}

// Every control has a fixed place from the top-left, which Qt's layouts would not keep; so the few that
// follow the window's size are placed by hand: the list takes whatever the window grew by, the buttons and
// the status bar keep their distance to the bottom edge.
void TForm1::resizeEvent(QResizeEvent* event)
{
    const QSize grown = size() - defaultSize;
    placeList();
    for (QPushButton* button : {connectButton_, readButton_, publishButton_, chooseFileButton_})
        button->move(button->x(), buttonsTop + grown.height());
    statusBar_->setGeometry(0, statusBarTop + grown.height(), width(), statusBarHeight);
    QWidget::resizeEvent(event);
}

void TForm1::placeList()
{
    const QSize grown = size() - defaultSize;
    QRect list = listPlace.adjusted(0, 0, grown.width(), grown.height());
    // A hidden find bar keeps its place: it is placed when it shows.
    if (findBar_->isVisible()) {
        list.setBottom(list.bottom() - findBarHeight);
        findBar_->setGeometry(list.left(), list.bottom() + 1, list.width(), findBarHeight);
    }
    fetchListView_->setGeometry(list);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    savePlacement(*this, placementFile_);
    QWidget::closeEvent(event);
}

void TForm1::setTabOrder()
{
    QWidget* previous = nullptr;
    for (QWidget* control : std::initializer_list<QWidget*>{
             chooseFileButton_, applicationIdEdit_, verbEdit_, targetButtons_[0], targetButtons_[1],
             targetButtons_[2], targetButtons_[3], localFileEdit_, remoteFileEdit_, fileVersionEdit_,
             fileSizeEdit_, versionLimitEdit_, connectButton_, readButton_, publishButton_}) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
    // The first in the tab order has the focus when the window opens.
    chooseFileButton_->setFocus(Qt::OtherFocusReason);
}

PublicationText TForm1::publicationText() const
{
    PublicationText text;
    text.applicationId = applicationIdEdit_->text();
    text.verb = verbEdit_->text();
    text.localFileOrDir = localFileEdit_->text();
    text.remoteFile = remoteFileEdit_->text();
    text.fileVersion = fileVersionEdit_->text();
    text.fileSize = fileSizeEdit_->text();
    text.versionLimit = versionLimitEdit_->text();
    return text;
}

void TForm1::showVersionLimit(const QString& text)
{
    versionLimitEdit_->setText(text);
}

std::optional<std::size_t> TForm1::chosenTarget() const
{
    for (std::size_t index = 0; index < targetButtons_.size(); ++index) {
        if (targetButtons_[index]->isChecked())
            return index;
    }
    return std::nullopt;
}

void TForm1::showTarget(const QString& verb, const QString& localFileOrDir)
{
    verbEdit_->setText(verb);
    localFileEdit_->setText(localFileOrDir);
}

void TForm1::showChosenFile(const QString& remoteFile, const QString& fileSize)
{
    fileSizeEdit_->setText(fileSize);
    remoteFileEdit_->setText(remoteFile);
}

void TForm1::showFetchList(QAbstractItemModel& list)
{
    if (listLink_->sourceModel() != &list)
        listLink_->setSourceModel(&list);
    if (fetchListView_->model() != listLink_)
        fetchListView_->setModel(listLink_);
    listControls_->bind(*listLink_, list);
}

void TForm1::showNewestEntry()
{
    listControls_->showNewestEntry();
}

void TForm1::showServer(const QString& description)
{
    serverLabel_->setText(Texts::statusServer.arg(description));
    serverLabel_->setToolTip(serverLabel_->text());
}

void TForm1::showConnecting(const QString& server)
{
    serverLabel_->setText(Texts::connectingTo.arg(server));
    serverLabel_->setToolTip(serverLabel_->text());
    serverLabel_->repaint(); // painted now: the event loop does not run until the try is over
}

void TForm1::showWarning(const QString& text)
{
    warningLabel_->setText(text);
    warningLabel_->setToolTip(text);
}

void TForm1::showNewestChange(const QString& text)
{
    newestChangeLabel_->setText(text);
    newestChangeLabel_->setToolTip(text);
}

void TForm1::showHistory(const QString& title, const QList<JournalRecord>& records)
{
    // One at a time, beside the window: the operator may keep it open while working.
    auto* dialog = findChild<HistoryDialog*>();
    if (!dialog)
        dialog = new HistoryDialog(this);
    dialog->show(title, records);
}
