#pragma once

#include "app/TForm1.h"
#include "app/commands/Commands.h"
#include "core/Journal.h"
#include "core/PendingPublish.h"
#include "core/Publisher.h"
#include "store/FetchStore.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

class FileChooser;
class RecordingMessenger;

// The window wired as the executable wires it, with the test's messenger and file chooser and a state
// folder of its own. Controls are found by their object names, as automation finds them.
class TestWindow {
public:
    // stateDirectory: the journal's folder, and the window's remembered size; empty for one of its own.
    TestWindow(const ConnectionSettings& settings, RecordingMessenger& messenger, FileChooser& fileChooser,
               const QString& stateDirectory = {}, const DownloadSettings& download = {});

    TForm1& window() { return window_; }
    FetchStore& store() { return store_; }
    const Journal& journal() const { return journal_; }
    const PendingPublishes& pending() const { return pending_; }

    template <typename Control = QWidget> Control* find(const char* objectName)
    {
        return window_.findChild<Control*>(QString::fromLatin1(objectName));
    }
    QLineEdit* edit(const char* objectName) { return find<QLineEdit>(objectName); }
    QRadioButton* radio(const char* objectName) { return find<QRadioButton>(objectName); }
    QPushButton* button(const char* objectName) { return find<QPushButton>(objectName); }
    QTableView* grid() { return find<QTableView>("DBGrid1"); }
    // The controls by their role; their object names are the window's contract with automation, kept in
    // tst_window's layout table.
    QRadioButton* rootTarget() { return radio("sRadioButton1"); }
    QRadioButton* avatarTarget() { return radio("sRadioButton2"); }
    QRadioButton* graphicsTarget() { return radio("sRadioButton3"); }
    QRadioButton* soundTarget() { return radio("sRadioButton4"); }
    QLineEdit* applicationIdEdit() { return edit("sEdit1"); }
    QLineEdit* verbEdit() { return edit("sEdit2"); }
    QLineEdit* localFileEdit() { return edit("sEdit3"); }
    QLineEdit* remoteFileEdit() { return edit("filesxfs"); }
    QLineEdit* fileVersionEdit() { return edit("sEdit4"); }
    QLineEdit* fileSizeEdit() { return edit("FileSize"); }
    QLineEdit* versionLimitEdit() { return edit("sEdit5"); }
    QPushButton* chooseFileButton() { return button("sButton1"); }
    QPushButton* connectButton() { return button("sButton2"); }
    QPushButton* readButton() { return button("sButton3"); }
    QPushButton* publishButton() { return button("sButton4"); }
    // A press of the button, as the operator's click would give.
    void press(const char* objectName) { button(objectName)->click(); }
    // One tick of the target timer.
    void tick() { commands_.applyTarget(window_); }

private:
    QTemporaryDir ownState_;
    QString stateDirectory_;
    FetchStore store_;
    Journal journal_;
    PendingPublishes pending_;
    Publisher publisher_;
    Commands commands_;
    TForm1 window_;
};
