#include "app/DesktopSetup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

const QString desktopName = QStringLiteral("fetch-publisher");

} // namespace

void setUpDesktop(QApplication& application)
{
    installQtSpanish(application);
    QGuiApplication::setDesktopFileName(desktopName);
    QApplication::setWindowIcon(applicationIcon());
}

bool installQtSpanish(QCoreApplication& application)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setParent(&application);
    return QCoreApplication::installTranslator(translator.release());
}

QIcon applicationIcon()
{
    if (QIcon::hasThemeIcon(desktopName))
        return QIcon::fromTheme(desktopName);
    QIcon packaged;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        packaged.addFile(QStringLiteral(":/fetch-publisher/icons/fetch-publisher-%1.png").arg(size));
    return packaged;
}
