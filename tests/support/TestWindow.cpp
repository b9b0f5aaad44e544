/*
 * Builds the application's window over a store, journal and publisher of its own, with the
 * caller's messenger and file chooser plugged in.
 */
#include "tests/support/TestWindow.h"

#include "core/ServerStatus.h"
#include "tests/support/Fakes.h"

#include <QDir>

// Members are built in the order the header declares them, and later ones are given earlier ones:
// stateDirectory_ must stay after ownState_ and ahead of journal_ and pending_.
TestWindow::TestWindow(const ConnectionSettings& settings, RecordingMessenger& messenger,
                       FileChooser& fileChooser, const QString& stateDirectory,
                       const DownloadSettings& download)
    : stateDirectory_(stateDirectory.isEmpty() ? ownState_.path() : stateDirectory)
    , store_(settings)
    , journal_(QDir(stateDirectory_).filePath(QStringLiteral("publish-log.jsonl")))
    , pending_(stateDirectory_)
    , publisher_(store_, journal_, pending_, messenger, QStringLiteral("window"))
    , commands_(publisher_, messenger, messenger, fileChooser, download)
    , window_(commands_, QDir(stateDirectory_).filePath(QStringLiteral("window.ini")))
{
    showConnectionsIn(window_, store_);
}

QLabel* TestWindow::labelOf(const QWidget* control)
{
    // Only labels lying directly on the window are searched, and the text must match exactly, an
    // ampersand included.
    for (QLabel* label : window_.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text() == control->accessibleName())
            return label;
    }
    return nullptr;
}
