// Asks Qt for the tool's icon by name, as the window does, in the icon folders given as arguments. Exits
// 1 when Qt finds none: an SVG alone, for one, needs a plugin that is not installed with Qt Gui.
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    QIcon::setThemeSearchPaths(QGuiApplication::arguments().mid(1));
    // The fallback theme every desktop theme inherits from.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QIcon icon = QIcon::fromTheme(QStringLiteral("fetch-publisher"));
    constexpr int taskBarSize = 48;
    if (icon.pixmap(taskBarSize, taskBarSize).isNull()) {
        std::fprintf(stderr, "Qt finds no icon named fetch-publisher in %s\n",
                     qPrintable(QIcon::themeSearchPaths().join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}
