#include "app/FileChooser.h"
#include "app/WindowTexts.h"
#include "app/WindowView.h"
#include "app/commands/Commands.h"
#include "core/Messenger.h"
#include "core/RemoteFileName.h"
#include "core/XfsFile.h"
#include "store/Error.h"

void Commands::chooseFile(WindowView& view)
{
    const std::optional<QString> path = fileChooser_.chooseXfsFile();
    if (!path)
        return;
    try {
        const XfsFile file = lookUpXfsFile(*path);
        view.showChosenFile(file.remoteFile, QString::number(file.fileSize));
    } catch (const RemoteFileNameError& error) {
        messenger_.show(Texts::chosenFileRefused.arg(error.message()));
    } catch (const Error& error) {
        messenger_.show(error.message());
    }
}
