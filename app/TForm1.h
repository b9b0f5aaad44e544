#pragma once

#include "app/WindowView.h"

#include <QWidget>

#include <array>

class QIdentityProxyModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
    void setTabOrder();
    void sizeListColumns();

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
};
