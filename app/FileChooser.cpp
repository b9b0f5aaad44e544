#include "app/FileChooser.h"

#include "app/WindowTexts.h"

std::optional<QString> DialogFileChooser::chooseXfsFile()
{
    QFileDialog dialog;
    dialog.setOptions(options_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: a missing file is reported by the lookup that follows.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Texts::fileFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
