#pragma once

#include "app/WindowView.h"

#include <QWidget>

#include <array>

class ListControls;
class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShortcut;
class QStatusBar;
class QTableView;
class QTimer;
class WindowCommands;

// The tool's one window: the fields of the entry being prepared, the version limit, the fetch list and the
// buttons. Each button press and timer tick runs one command; the commands see the window only as a
// WindowView. Controls keep their historic names as object names, which automation looks for.
class TForm1 final : public QWidget, public WindowView {
    Q_OBJECT

public:
    // placementFile: where the window's size and place are remembered between runs; empty for nowhere.
    explicit TForm1(WindowCommands& commands, QString placementFile = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    PublicationText publicationText() const override;
    void showVersionLimit(const QString& text) override;
    std::optional<std::size_t> chosenTarget() const override;
    void showTarget(const QString& verb, const QString& localFileOrDir) override;
    void showChosenFile(const QString& remoteFile, const QString& fileSize) override;
    void showFetchList(QAbstractItemModel& list) override;
    void showNewestEntry() override;
    void showServer(const QString& description) override;
    void showConnecting(const QString& server) override;
    void showWarning(const QString& text) override;
    void showNewestChange(const QString& text) override;
    void showHistory(const QString& title, const QList<JournalRecord>& records) override;

    // The controls by their role, for what drives the window as the operator does (tests, benchmarks).
    // index: a target's place in targets().
    QRadioButton* targetButton(std::size_t index) const { return targetButtons_.at(index); }
    QLineEdit* applicationIdEdit() const { return applicationIdEdit_; }
    QLineEdit* verbEdit() const { return verbEdit_; }
    QLineEdit* localFileEdit() const { return localFileEdit_; }
    QLineEdit* remoteFileEdit() const { return remoteFileEdit_; }
    QLineEdit* fileVersionEdit() const { return fileVersionEdit_; }
    QLineEdit* fileSizeEdit() const { return fileSizeEdit_; }
    QLineEdit* versionLimitEdit() const { return versionLimitEdit_; }
    QTableView* fetchListView() const { return fetchListView_; }
    QPushButton* connectButton() const { return connectButton_; }
    QPushButton* readButton() const { return readButton_; }
    QPushButton* publishButton() const { return publishButton_; }
    QPushButton* chooseFileButton() const { return chooseFileButton_; }
    QStatusBar* statusBar() const { return statusBar_; }
    QLabel* serverLabel() const { return serverLabel_; }
    QLabel* newestChangeLabel() const { return newestChangeLabel_; }
    QLabel* warningLabel() const { return warningLabel_; }
    QTimer* targetTimer() const { return targetTimer_; }
    QShortcut* undoShortcut() const { return undoShortcut_; }
    QShortcut* historyShortcut() const { return historyShortcut_; }
    QShortcut* findShortcut() const { return findShortcut_; }
    QShortcut* serverOrderShortcut() const { return serverOrderShortcut_; }
    // The find bar under the list, its field, and the status bar's count of what it finds.
    QWidget* findBar() const { return findBar_; }
    QLineEdit* findEdit() const { return findEdit_; }
    QPushButton* findCloseButton() const { return findCloseButton_; }
    QLabel* foundLabel() const { return foundLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createTargets();
    void createFields();
    void createList();
    void createButtons();
    void createStatusBar();
    void createFindBar();
    void createShortcuts();
    void setTabOrder();
    // The list takes the room the window gained, less the find bar's while it shows.
    void placeList();

    WindowCommands& commands_;
    QString placementFile_;

    std::array<QRadioButton*, 4> targetButtons_{};
    QLineEdit* applicationIdEdit_ = nullptr;
    QLineEdit* verbEdit_ = nullptr;
    QLineEdit* localFileEdit_ = nullptr;
    QLineEdit* remoteFileEdit_ = nullptr;
    QLineEdit* fileVersionEdit_ = nullptr;
    QLineEdit* fileSizeEdit_ = nullptr;
    QLineEdit* versionLimitEdit_ = nullptr;
    QTableView* fetchListView_ = nullptr;
    // The list view's link to the list, bound by the first read.
    QIdentityProxyModel* listLink_ = nullptr;
    QPushButton* connectButton_ = nullptr;
    QPushButton* readButton_ = nullptr;
    QPushButton* publishButton_ = nullptr;
    QPushButton* chooseFileButton_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* serverLabel_ = nullptr;
    QLabel* newestChangeLabel_ = nullptr;
    QLabel* warningLabel_ = nullptr;
    QTimer* targetTimer_ = nullptr;
    QShortcut* undoShortcut_ = nullptr;
    QShortcut* historyShortcut_ = nullptr;
    QShortcut* findShortcut_ = nullptr;
    QShortcut* serverOrderShortcut_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QPushButton* findCloseButton_ = nullptr;
    QLabel* foundLabel_ = nullptr;
    ListControls* listControls_ = nullptr;
};
