#pragma once

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <link.h>

#include <cstdio>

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

// The shared libraries loaded in the process so far (the program itself and the kernel's vDSO left out): at
// the first paint, what the start-up paid to load.
inline QStringList loadedLibraries()
{
    QStringList names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<QStringList*>(data)->append(QString::fromLocal8Bit(info->dlpi_name));
            return 0;
        },
        &names);
    names.removeIf([](const QString& name) { return name.contains(QLatin1String("linux-vdso")); });
    return names;
}

// With --libraries among the arguments: "libraries=N" on standard output, then one name a line.
inline void reportLibraries(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) != "--libraries")
            continue;
        const QStringList names = loadedLibraries();
        std::printf("libraries=%lld\n", static_cast<long long>(names.size()));
        for (const QString& name : names)
            std::printf("%s\n", qPrintable(name));
    }
}
