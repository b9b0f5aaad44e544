#pragma once

#include "app/Messenger.h"
#include "core/Texts.h"
#include "store/DatabaseError.h"
#include "store/Error.h"

#include <QString>

#include <exception>

// Runs a command body; any failure is shown as the command's prefix followed by the error's message and
// goes no further, so nothing escapes into the event loop.
template <typename Body> void runGuarded(Messenger& messenger, const QString& prefix, Body&& body)
{
    try {
        body();
    } catch (const TlsPinMismatchError& error) {
        messenger.show(prefix + Texts::tlsPinMismatch.arg(error.seenFingerprint()));
    } catch (const Error& error) {
        messenger.show(prefix + error.message());
    } catch (const std::exception& error) {
        messenger.show(prefix + QString::fromLocal8Bit(error.what()));
    }
}
