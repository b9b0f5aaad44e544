#include "app/WindowPlacement.h"

#include "app/Logging.h"
#include "core/StateFolder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

// Qt's own record of the window's frame, normal size and state, which brings a window that would be off every
// screen back onto one, and keeps it no smaller than its minimum (a narrower width is widened to it). A file
// of an earlier release, which held the size and the place under keys of their own, gives nothing and is
// written over as the window closes.
const QString geometryKey = QStringLiteral("window/geometry");

} // namespace

void restorePlacement(QWidget& window, const QString& file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const QSettings state(file, QSettings::IniFormat);
    // A hand-edited or damaged file gives text, or bytes Qt does not take: either keeps the default.
    const QVariant geometry = state.value(geometryKey);
    if (geometry.metaType() != QMetaType::fromType<QByteArray>()) {
        qCDebug(appLog).noquote() << "no placement Qt can read in" << file;
        return;
    }
    const QSize first = window.size();
    if (!window.restoreGeometry(geometry.toByteArray())) {
        qCDebug(appLog).noquote() << "the placement in" << file << "is damaged";
        return;
    }
    // Qt moves the window onto a screen but keeps its size: one larger than the screens, which the operator
    // could not take hold of to make smaller, gives way to the first size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && !window.isMaximized() && window.size().boundedTo(screen->virtualSize()) != window.size()) {
        qCDebug(appLog) << "the remembered size" << window.size() << "is larger than the screens";
        window.resize(first);
    }
    qCDebug(appLog).noquote() << "placement from" << file << ":" << window.geometry()
                              << (window.windowState() & Qt::WindowMaximized ? "maximized" : "");
}

void savePlacement(const QWidget& window, const QString& file)
{
    if (file.isEmpty())
        return;
    // The same folder as the journal, checked as the journal checks it.
    if (const QString problem = readyStateFolder(QFileInfo(file).path()); !problem.isEmpty()) {
        qCDebug(appLog).noquote() << "placement not saved:" << problem;
        return;
    }
    QSettings state(file, QSettings::IniFormat);
    // The file holds the placement only: whatever an earlier release kept in it goes.
    state.clear();
    state.setValue(geometryKey, window.saveGeometry());
    state.sync();
}
