/*
 * Answers the front ends' questions about arguments, terminal, password entry and display by
 * passing them to the platform layer, and sets up the standard streams before the first output.
 */
#include "core/Process.h"

#include "platform/Platform.h"

namespace process {

QStringList arguments(int argc, char* argv[])
{
    return platform::commandLineArguments(argc, argv);
}

void prepareConsole()
{
    platform::connectConsole();
    platform::ignoreWriteSignals();
    // setvbuf must run before anything is written to stdout. A terminal keeps its own buffering,
    // so no line there waits for a 65536-byte block to fill.
    if (!platform::isTerminal(stdout))
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16); // a pipeline's reader takes whole blocks
}

bool isTerminal(std::FILE* stream)
{
    return platform::isTerminal(stream);
}

bool canAskPassword()
{
    return platform::canAskPassword();
}

std::optional<QString> readPasswordWithoutEcho(const QString& prompt)
{
    return platform::readPasswordWithoutEcho(prompt);
}

bool displayAvailable(const QProcessEnvironment& environment)
{
    return platform::displayAvailable(environment);
}

void identifyDesktopApplication()
{
    platform::identifyDesktopApplication();
}

} // namespace process
