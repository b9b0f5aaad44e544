#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// What the tool's window and the bare reference window share, so the two start-up figures compare alike.
inline constexpr QSize startupWindowSize{498, 351};
inline constexpr Qt::WindowFlags startupWindowFlags = Qt::Window | Qt::CustomizeWindowHint |
                                                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                      Qt::WindowMaximizeButtonHint;

// Shows the window and runs the event loop until the platform first exposes it. The expose is handled before
// the loop ends, so its paint is part of the run. Returns whether the window was exposed and painted.
inline bool showUntilFirstExposed(QWidget& window)
{
    class Probe final : public QObject {
    public:
        explicit Probe(QWidget& watched)
            : watched_(watched)
        {
            qApp->installEventFilter(this);
        }
        bool painted = false;
        bool exposed = false;

    protected:
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && object == &watched_)
                painted = true;
            if (event->type() == QEvent::Expose && object == watched_.windowHandle() &&
                watched_.windowHandle()->isExposed() && !exposed) {
                exposed = true;
                QCoreApplication::exit(0); // ends the loop after this event is handled
            }
            return false;
        }

    private:
        QWidget& watched_;
    };

    Probe probe(window);
    constexpr int limitMs = 10000; // bounded: a platform that never exposes ends the run
    QTimer::singleShot(limitMs, [] { QCoreApplication::exit(1); });
    window.show();
    // A platform may expose during show() already; the loop is then not needed.
    const bool inTime = probe.exposed || QApplication::exec() == 0;
    return inTime && probe.exposed && probe.painted;
}
