#include "app/WindowPlacement.h"

#include "core/StateFolder.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <optional>

namespace {

const QString sizeKey = QStringLiteral("window/size");
const QString positionKey = QStringLiteral("window/position");
const QString maximizedKey = QStringLiteral("window/maximized");

// A size or a point as QSettings wrote it; a hand-edited or damaged file gives text, taken as nothing.
template <typename Value> std::optional<Value> valueOf(const QSettings& state, const QString& key)
{
    const QVariant value = state.value(key);
    if (value.metaType() != QMetaType::fromType<Value>())
        return std::nullopt;
    return value.value<Value>();
}

bool fitsTheScreens(QSize size, const QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return size.expandedTo(window.minimumSize()) == size &&
           (!screen || size.boundedTo(screen->virtualSize()) == size);
}

// The middle of the frame's top edge, where the title bar is: on a screen, the operator can move the window.
bool titleBarOnAScreen(QPoint position, QSize size)
{
    return QGuiApplication::screenAt(position + QPoint(size.width() / 2, 0)) != nullptr;
}

} // namespace

void restorePlacement(QWidget& window, const QString& file)
{
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    const QSettings state(file, QSettings::IniFormat);
    if (const std::optional<QSize> size = valueOf<QSize>(state, sizeKey);
        size && fitsTheScreens(*size, window))
        window.resize(*size);
    if (const std::optional<QPoint> position = valueOf<QPoint>(state, positionKey);
        position && titleBarOnAScreen(*position, window.size()))
        window.move(*position);
    if (state.value(maximizedKey).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void savePlacement(const QWidget& window, const QString& file)
{
    if (file.isEmpty())
        return;
    // The same folder as the journal, checked as the journal checks it.
    if (!readyStateFolder(QFileInfo(file).path()).isEmpty())
        return;
    QSettings state(file, QSettings::IniFormat);
    if (window.isMaximized()) {
        // The size it goes back to; its place on the screen is the one it had before.
        state.setValue(sizeKey, window.normalGeometry().size());
        state.setValue(maximizedKey, true);
    } else {
        state.setValue(sizeKey, window.size());
        state.setValue(positionKey, window.pos());
        state.setValue(maximizedKey, false);
    }
    state.sync();
}
