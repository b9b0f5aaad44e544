#pragma once

#include "app/Confirmation.h"
#include "core/Messenger.h"

// A modal box with the text, one OK button and the application title, centred on the screen; a question
// has Sí and No, No first in focus.
class MessageBoxMessenger final : public Messenger, public Confirmation {
public:
    void show(const QString& text) override;
    bool confirm(const QString& question) override;
};
