#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// The tool's own modules: shared libraries built with it, each holding the code that links a library the
// window's first paint does not need (QtKeychain, Qt Network, libcurl), so that library is loaded the first
// time it is used rather than when the program starts. A module is looked for beside the executable (a
// build folder, Windows) and then in the tool's library folder (Linux); once loaded it stays loaded.
namespace platform {

struct ModuleFunction {
    QFunctionPointer function = nullptr; // null when the module or the function could not be loaded
    QString file;                        // the module's file asked for, or the one loaded
    QString problem;                     // why not, in the system's words
};

// The function name of the module whose file name is file (with its suffix: "fetch-publisher-tls.so").
ModuleFunction moduleFunction(const QString& file, const char* name);

// The same, as the type the caller's header declares for it:
// moduleEntry<decltype(fetchPublisherDesktopKeyring)>.
template <typename Function> struct ModuleEntry {
    Function* function = nullptr;
    QString file;
    QString problem;
};
template <typename Function> ModuleEntry<Function> moduleEntry(const QString& file, const char* name)
{
    ModuleFunction found = moduleFunction(file, name);
    return {reinterpret_cast<Function*>(found.function), std::move(found.file), std::move(found.problem)};
}

} // namespace platform
