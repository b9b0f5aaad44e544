#include "app/WindowView.h"
#include "app/commands/Commands.h"
#include "core/Targets.h"

void Commands::applyTarget(WindowView& view)
{
    // Rewritten on every tick, so the fields follow a new choice within a second; with no choice they keep
    // their text.
    if (const std::optional<std::size_t> chosen = view.chosenTarget()) {
        const Target& target = targets().at(*chosen);
        view.showTarget(target.verb, target.localFileOrDir);
    }
}
