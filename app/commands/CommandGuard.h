#pragma once

#include "app/WindowTexts.h"
#include "core/ErrorText.h"
#include "core/Messenger.h"
#include "core/Publication.h"
#include "core/Publisher.h"

#include <QString>

#include <exception>

// What the operator can do about a failure: the line below its message, when the cause is known.
inline QString hintOf(const std::exception& error, const Publisher& publisher)
{
    if (const auto* field = dynamic_cast<const FieldValueError*>(&error)) {
        switch (field->field()) {
        case FieldValueError::Field::ApplicationId:
            return Texts::fieldNotInteger.arg(Texts::labelAppId);
        case FieldValueError::Field::FileVersion:
            return Texts::fieldNotInteger.arg(Texts::labelFileVersion);
        case FieldValueError::Field::FileSize:
            return Texts::fieldNotInteger.arg(Texts::labelFileSize);
        case FieldValueError::Field::VersionLimit:
            return Texts::fieldNotInteger.arg(Texts::labelVersionLimit);
        }
    }
    return publisher.hint(error);
}

// Runs a command body; any failure is shown as the command's prefix followed by the error's message, with
// what to do on the line below when that is known, and goes no further, so nothing escapes into the event
// loop.
template <typename Body>
void runGuarded(Messenger& messenger, const QString& prefix, const Publisher& publisher, Body&& body)
{
    try {
        body();
    } catch (const std::exception& error) {
        messenger.show(withHint(prefix + describe(error), hintOf(error, publisher)));
    }
}
