#include "app/DesktopSetup.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPainter>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <array>
#include <map>
#include <memory>

namespace {

const QString desktopName = QStringLiteral("fetch-publisher");

// The pictures the package installs, built into the program. Qt's own icons read every picture as it is
// added; this one reads a picture only when its size is first drawn. Decoding all seven took 13 million
// instructions, a sixth of the start-up, and a platform that shows no window icon (offscreen) needs none.
class PackagedIconEngine final : public QIconEngine {
public:
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : sides)
            sizes.append({side, side});
        return sizes;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The smallest picture at least as large as asked, scaled down if need be; the largest otherwise.
        const int wanted = std::min(size.width(), size.height());
        int side = sides.back();
        for (const int candidate : sides) {
            if (candidate >= wanted) {
                side = candidate;
                break;
            }
        }
        QPixmap& picture = read_[side];
        if (picture.isNull()) {
            QImageReader reader(QStringLiteral(":/fetch-publisher/icons/fetch-publisher-%1.png").arg(side),
                                "png");
            picture = QPixmap::fromImage(reader.read());
        }
        return side == wanted ? picture : picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QIconEngine* clone() const override { return new PackagedIconEngine(*this); }

private:
    static constexpr std::array<int, 7> sides{16, 24, 32, 48, 64, 128, 256};
    std::map<int, QPixmap> read_;
};

// Gives the application its icon once the first window has been painted, then goes.
class IconAfterFirstPaint final : public QObject {
public:
    explicit IconAfterFirstPaint(QApplication& application)
        : QObject(&application)
    {
        application.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued: the paint under way is finished and shown first.
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [] { QApplication::setWindowIcon(applicationIcon()); });
            deleteLater();
        }
        return false;
    }
};

// What Qt's Spanish translations (Debian's qt6-translations-l10n, 6.4) lack: the file dialog's type column
// asks under the context Qt 6 gave it, QAbstractFileIconProvider, which those translations do not have yet,
// so a folder showed as "Folder". Consulted first; whatever it does not hold is asked of Qt's own.
class MissingQtSpanish final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const std::map<QByteArray, QString> iconProvider{
            {"Folder", QStringLiteral("Carpeta")},
            {"Directory", QStringLiteral("Carpeta")},
            {"File Folder", QStringLiteral("Carpeta de archivos")},
            {"Drive", QStringLiteral("Unidad")},
            {"File", QStringLiteral("Archivo")},
            {"%1 File", QStringLiteral("Archivo %1")},
            {"Alias", QStringLiteral("Alias")},
            {"Shortcut", QStringLiteral("Acceso directo")},
            {"Unknown", QStringLiteral("Desconocido")},
        };
        const auto found = iconProvider.find(QByteArray(source));
        return found == iconProvider.end() ? QString() : found->second;
    }
    bool isEmpty() const override { return false; }
};

} // namespace

void setUpDesktop(QApplication& application)
{
    installQtSpanish(application);
    QGuiApplication::setDesktopFileName(desktopName);
    new IconAfterFirstPaint(application); // owned by the application until it has done its work
}

bool installQtSpanish(QCoreApplication& application)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setParent(&application);
    if (!QCoreApplication::installTranslator(translator.release()))
        return false;
    // Installed last, so asked first; the application owns it.
    return QCoreApplication::installTranslator(new MissingQtSpanish(&application));
}

QIcon applicationIcon()
{
    if (QIcon::hasThemeIcon(desktopName))
        return QIcon::fromTheme(desktopName);
    return QIcon(new PackagedIconEngine); // the icon owns its engine
}
