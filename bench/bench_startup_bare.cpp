// The reference for bench_startup_tool: a bare Qt window of the same size and flags, built the same way,
// linked with Qt Widgets only, ending once it is first exposed and painted. With --label it also shows one
// line of text, which is what loads the font configuration: most of what any window with text pays. With
// --libraries it then lists the shared libraries loaded by the first paint.

#include "bench/Offscreen.h"
#include "bench/StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdio>

int main(int argc, char* argv[])
{
    preferOffscreen();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fetch-publisher"));

    QWidget window(nullptr, startupWindowFlags);
    window.setMinimumSize(startupWindowSize);
    window.resize(startupWindowSize);
    if (QCoreApplication::arguments().contains(QStringLiteral("--label")))
        (new QLabel(QStringLiteral("Fetch Publisher"), &window))->move(10, 10);
    if (!showUntilFirstExposed(window)) {
        std::fprintf(stderr, "bench_startup_bare: the window was not exposed and painted\n");
        return 1;
    }
    reportLibraries(argc, argv);
    return 0;
}
