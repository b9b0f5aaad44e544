#include "core/Process.h"

#include "core/Texts.h"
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

namespace {

QString nameOf(platform::Interruption interruption)
{
    switch (interruption) {
    case platform::Interruption::CtrlC:
        return QStringLiteral("Ctrl+C");
    case platform::Interruption::Termination:
        return QStringLiteral("SIGTERM");
    case platform::Interruption::Hangup:
        return QStringLiteral("SIGHUP");
    }
    return {};
}

} // namespace

void catchInterruptions()
{
    platform::InterruptionNotices notices;
    for (const auto kind : {platform::Interruption::CtrlC, platform::Interruption::Termination,
                            platform::Interruption::Hangup}) {
        const auto index = static_cast<std::size_t>(kind);
        notices.before[index] = (Texts::interruptedNothingSent.arg(nameOf(kind)) + u'\n').toUtf8();
        notices.cut[index] = (Texts::interruptedCutting.arg(nameOf(kind)) + u'\n').toUtf8();
        notices.again[index] = (Texts::interruptedAgain.arg(nameOf(kind)) + u'\n').toUtf8();
    }
    notices.exitBefore = 1; // failed, nothing written
    notices.exitAgain = 3;  // the change may or may not be on the server
    platform::catchInterruptions(notices);
}

void changeUnderWay()
{
    platform::changeUnderWay();
}

QString interruptionName()
{
    const std::optional<platform::Interruption> met = platform::interruption();
    return met ? nameOf(*met) : QString();
}

void surviveOwnTermination()
{
    platform::surviveOwnTermination();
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
