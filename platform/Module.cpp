#include "platform/Module.h"

#include "platform/Logging.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// The folders a module is looked for in, in order.
QStringList moduleFolders()
{
    const QString beside =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : executableFolder();
    QStringList folders{beside};
#ifdef FETCH_PUBLISHER_MODULE_FOLDER
    // Installed: the tool's library folder, relative to the executable's (bin/../lib/<arch>/fetch-publisher).
    folders << QDir::cleanPath(beside + u'/' + QStringLiteral(FETCH_PUBLISHER_MODULE_FOLDER));
#endif
    return folders;
}

struct Loaded {
    std::unique_ptr<QLibrary> library; // null: it could not be loaded
    QString file;
    QString problem;
};

Loaded load(const QString& file)
{
    QString problem;
    for (const QString& folder : moduleFolders()) {
        const QString path = QDir(folder).filePath(file);
        if (!QFileInfo(path).isFile())
            continue;
        auto library = std::make_unique<QLibrary>(path);
        if (library->load()) {
            qCDebug(platformLog).noquote() << "loaded the module" << path;
            return {std::move(library), path, {}};
        }
        qCDebug(platformLog).noquote()
            << "could not load the module" << path << ":" << library->errorString();
        // Found, but what it links is missing: the first such reason is the one to give.
        if (problem.isEmpty())
            problem = library->errorString();
    }
    if (problem.isEmpty())
        problem = QStringLiteral("%1 not found in %2").arg(file, moduleFolders().join(QStringLiteral(", ")));
    return {nullptr, file, problem};
}

} // namespace

ModuleFunction moduleFunction(const QString& file, const char* name)
{
    // Loaded once per file, and never unloaded: objects the module made may outlive any one caller.
    static std::mutex mutex;
    static std::map<QString, Loaded> loaded;
    const std::scoped_lock lock(mutex);
    auto found = loaded.find(file);
    if (found == loaded.end())
        found = loaded.emplace(file, load(file)).first;
    const Loaded& module = found->second;
    if (!module.library)
        return {nullptr, module.file, module.problem};
    if (const QFunctionPointer function = module.library->resolve(name))
        return {function, module.file, {}};
    return {nullptr, module.file, module.library->errorString()};
}

} // namespace platform
