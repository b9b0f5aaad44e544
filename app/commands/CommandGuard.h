#pragma once

#include "core/ErrorText.h"
#include "core/Messenger.h"

#include <QString>

#include <exception>

// Runs a command body; any failure is shown as the command's prefix followed by the error's message and
// goes no further, so nothing escapes into the event loop.
template <typename Body> void runGuarded(Messenger& messenger, const QString& prefix, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        messenger.show(prefix + describe(error));
    }
}
