// Start-up of the tool: the window as the executable opens it, through the window's module (WindowMain.h),
// which makes settings from the environment and the settings file, the keyring and the password's sources,
// the store and the window; ending once the window is first exposed and painted. It must not connect
// (Connector/C stays unloaded), nor load a library the first paint does not need (the keyring's QtKeychain,
// Qt Network, libcurl: the other modules stay unloaded). The driver times whole runs of this program against
// bench_startup_bare. With --libraries it then lists the shared libraries loaded by the first paint.

#include "WindowMain.h"
#include "bench/Offscreen.h"
#include "bench/StartupProbe.h"
#include "platform/Module.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

int benchArgc = 0;
char** benchArgv = nullptr;

int firstPaint(QWidget& window)
{
    // Compared with a never-shown bare widget: Qt adds implied hints (the system menu) to the flags given.
    if (const QWidget bare(nullptr, startupWindowFlags);
        window.size() != startupWindowSize || window.windowFlags() != bare.windowFlags()) {
        std::fprintf(stderr,
                     "bench_startup_tool: the bare window no longer matches the tool's size and flags\n");
        return 1;
    }
    if (!showUntilFirstExposed(window)) {
        std::fprintf(stderr, "bench_startup_tool: the window was not exposed and painted\n");
        return 1;
    }
    const QStringList libraries = loadedLibraries();
    for (const QString& library : libraries) {
        if (library.contains(QLatin1String("libmariadb"))) {
            std::fprintf(stderr, "bench_startup_tool: the window connected while starting\n");
            return 1;
        }
        if (library.contains(QLatin1String("fetch-publisher-")) &&
            !library.contains(QLatin1String(FETCH_PUBLISHER_WINDOW_MODULE))) {
            std::fprintf(stderr, "bench_startup_tool: a module was loaded before the first paint: %s\n",
                         qPrintable(library));
            return 1;
        }
    }
    reportLibraries(benchArgc, benchArgv);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    preferOffscreen();
    QCoreApplication::setApplicationName(QStringLiteral("fetch-publisher"));
    benchArgc = argc;
    benchArgv = argv;
    const auto window = platform::moduleEntry<decltype(fetchPublisherWindow)>(
        QStringLiteral(FETCH_PUBLISHER_WINDOW_MODULE), "fetchPublisherWindow");
    if (!window.function) {
        std::fprintf(stderr, "bench_startup_tool: %s: %s\n", qPrintable(window.file),
                     qPrintable(window.problem));
        return 1;
    }
    return window.function(argc, argv, {}, &firstPaint);
}
