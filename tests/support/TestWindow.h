#pragma once

#include "app/TForm1.h"
#include "app/commands/Commands.h"
#include "core/Journal.h"
#include "core/Publisher.h"
#include "core/change/PendingChange.h"
#include "store/FetchStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <functional>

class FileChooser;
class RecordingMessenger;

// A control as a row of a table of cases names it: by one of the window's role accessors,
// Role(&TForm1::readButton), or by a target's place, Role::target(0). Object names are the window's
// contract with automation, and only the layout test speaks of them.
class Role {
public:
    Role() = default;
    template <typename Control>
    Role(Control* (TForm1::*accessor)() const) // implicit: a row reads as the role it names
        : find_([accessor](const TForm1& window) -> QObject* { return (window.*accessor)(); })
    {}
    static Role target(std::size_t index)
    {
        Role role;
        role.find_ = [index](const TForm1& window) -> QObject* { return window.targetButton(index); };
        return role;
    }

    explicit operator bool() const { return static_cast<bool>(find_); }
    template <typename Control = QWidget> Control* in(const TForm1& window) const
    {
        return qobject_cast<Control*>(find_(window));
    }

private:
    std::function<QObject*(const TForm1&)> find_;
};
Q_DECLARE_METATYPE(Role)

// The window wired as the executable wires it, with the test's messenger and file chooser and a state
// folder of its own. Tests reach its controls by their role.
class TestWindow {
public:
    // stateDirectory: the journal's folder, and the window's remembered size; empty for one of its own.
    TestWindow(const ConnectionSettings& settings, RecordingMessenger& messenger, FileChooser& fileChooser,
               const QString& stateDirectory = {}, const DownloadSettings& download = {});

    TForm1& window() { return window_; }
    FetchStore& store() { return store_; }
    Publisher& publisher() { return publisher_; }
    const Journal& journal() const { return journal_; }
    const PendingChanges& pending() const { return pending_; }

    template <typename Control = QWidget> Control* control(const Role& role)
    {
        return role.in<Control>(window_);
    }
    // index: the target's place in targets(), as the radio buttons stand.
    QRadioButton* target(std::size_t index) { return window_.targetButton(index); }
    QRadioButton* rootTarget() { return target(0); }
    QRadioButton* avatarTarget() { return target(1); }
    QRadioButton* graphicsTarget() { return target(2); }
    QRadioButton* soundTarget() { return target(3); }
    QLineEdit* applicationIdEdit() { return window_.applicationIdEdit(); }
    QLineEdit* verbEdit() { return window_.verbEdit(); }
    QLineEdit* localFileEdit() { return window_.localFileEdit(); }
    QLineEdit* remoteFileEdit() { return window_.remoteFileEdit(); }
    QLineEdit* fileVersionEdit() { return window_.fileVersionEdit(); }
    QLineEdit* fileSizeEdit() { return window_.fileSizeEdit(); }
    QLineEdit* versionLimitEdit() { return window_.versionLimitEdit(); }
    QTableView* grid() { return window_.fetchListView(); }
    QPushButton* chooseFileButton() { return window_.chooseFileButton(); }
    QPushButton* connectButton() { return window_.connectButton(); }
    QPushButton* readButton() { return window_.readButton(); }
    QPushButton* publishButton() { return window_.publishButton(); }
    QStatusBar* statusBar() { return window_.statusBar(); }
    QLabel* serverStatus() { return window_.serverLabel(); }
    QLabel* newestChangeStatus() { return window_.newestChangeLabel(); }
    QLabel* warningStatus() { return window_.warningLabel(); }
    QTimer* targetTimer() { return window_.targetTimer(); }
    QShortcut* undoShortcut() { return window_.undoShortcut(); }
    QShortcut* historyShortcut() { return window_.historyShortcut(); }
    QShortcut* findShortcut() { return window_.findShortcut(); }
    QShortcut* serverOrderShortcut() { return window_.serverOrderShortcut(); }
    QWidget* findBar() { return window_.findBar(); }
    QLineEdit* findEdit() { return window_.findEdit(); }
    QPushButton* findCloseButton() { return window_.findCloseButton(); }
    QLabel* foundStatus() { return window_.foundLabel(); }
    // The label that names control, as a screen reader pairs them: by the control's accessible name.
    QLabel* labelOf(const QWidget* control);
    // One tick of the target timer.
    void tick() { commands_.applyTarget(window_); }

private:
    QTemporaryDir ownState_;
    QString stateDirectory_;
    FetchStore store_;
    Journal journal_;
    PendingChanges pending_;
    Publisher publisher_;
    Commands commands_;
    TForm1 window_;
};
