#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

// The process as the system started it, for the front ends and the executable: its arguments, its console,
// whether a window can open. The front ends ask here, never the platform layer (platform/Platform.h, which
// says how each system answers).
namespace process {

// The program's arguments, the program's name first; before any application object exists.
QStringList arguments(int argc, char* argv[]);

// First thing, before anything is written: standard output and error reach the console the tool was started
// from, in UTF-8; a write to a reader that went away fails instead of ending the process, for a publish must
// still say what the server holds; a pipeline's reader takes whole blocks.
void prepareConsole();

bool isTerminal(std::FILE* stream);

// Whether the operator can be asked for a password on the terminal, and a line typed there unseen (nothing
// when the input ends); the prompt goes to the terminal itself, not to standard error.
bool canAskPassword();
std::optional<QString> readPasswordWithoutEcho(const QString& prompt);

// Ctrl+C, SIGTERM or a closed terminal during a command-line run. Until a change is under way (the
// publisher says so when it starts sending one), the run ends at once saying that no change was sent, with
// exit code 1. During a change, the sessions with the server are cut, so that the change's own failure
// path says what the server holds (nothing published, or the lost COMMIT), with its own exit code; a second
// interruption ends the run at once with exit code 3, saying the server was not checked.
void catchInterruptions();
void changeUnderWay();
// How the interruption met during a change is named ("Ctrl+C", "SIGTERM"); empty when there was none.
QString interruptionName();
// The window: a SIGTERM raised by the process itself when the session bus closes under it is survived.
void surviveOwnTermination();

// Whether a window can be opened, and the identity the desktop groups it by, given before the first window.
bool displayAvailable(const QProcessEnvironment& environment);
void identifyDesktopApplication();

} // namespace process
