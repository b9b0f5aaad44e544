#include "app/FileChooser.h"
#include "app/Messenger.h"
#include "app/TForm1.h"
#include "core/SettingsFile.h"
#include "core/Texts.h"

#include "store/Error.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("fetch-publisher"));
    QApplication::setApplicationVersion(QStringLiteral(FETCH_PUBLISHER_VERSION));

    MessageBoxMessenger messenger;
    ConnectionSettings settings;
    try {
        settings = SettingsFile::load(SettingsFile::sourcesFor(QApplication::applicationDirPath())).settings;
    } catch (const Error& error) {
        messenger.show(error.message());
        return 1;
    }

    DialogFileChooser fileChooser;
    TForm1 Form1(settings, messenger, fileChooser);
    Form1.show();
    return QApplication::exec();
}
