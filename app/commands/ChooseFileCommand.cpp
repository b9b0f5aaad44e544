#include "app/commands/ChooseFileCommand.h"

#include "app/FileChooser.h"
#include "app/Messenger.h"
#include "app/TForm1.h"
#include "core/Texts.h"

#include <QFileInfo>
#include <QLineEdit>

#include <cstdint>
#include <limits>

void chooseFileCommand(TForm1& form)
{
    const std::optional<QString> path = form.fileChooser().chooseXfsFile();
    if (!path)
        return;
    // Only the directory entry is looked up; the file is never opened.
    const QFileInfo entry(*path);
    if (!entry.exists()) {
        form.messenger().show(Texts::fileLookupFailed);
        return;
    }
    // The fetch list carries the size as a 32-bit signed value.
    if (entry.size() > std::numeric_limits<std::int32_t>::max()) {
        form.messenger().show(Texts::fileTooLarge.arg(entry.size()));
        return;
    }
    form.FileSize->setText(QString::number(entry.size()));
    form.filesxfs->setText(entry.fileName());
}
