/*
 * Keeps the fixed table of destinations and finds one by its command-line name, handing back a
 * copy the caller owns.
 */
#include "core/Targets.h"

#include "core/Texts.h"

const std::array<Target, 4>& targets()
{
    // Built on the first call, copying the captions from Texts, which must be initialised by then.
    static const std::array<Target, 4> all{{
        {QStringLiteral("root"), Texts::targetRoot, QStringLiteral("R"), QStringLiteral(".\\")},
        {QStringLiteral("avatar"), Texts::targetAvatar, QStringLiteral("R"), QStringLiteral(".\\Avatar.xfs")},
        {QStringLiteral("graphics"), Texts::targetGraphics, QStringLiteral("M"),
         QStringLiteral(".\\Graphics.xfs")},
        {QStringLiteral("sound"), Texts::targetSound, QStringLiteral("R"), QStringLiteral(".\\sound.xfs")},
    }};
    return all;
}

std::optional<Target> targetNamed(QStringView commandLineName)
{
    for (const Target& target : targets()) {
        // Case counts: "Root" finds nothing.
        if (target.commandLineName == commandLineName)
            return target;
    }
    return std::nullopt;
}
