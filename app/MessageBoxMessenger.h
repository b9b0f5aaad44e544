#pragma once

#include "core/Messenger.h"

// A modal box with the text, one OK button and the application title, centred on the screen.
class MessageBoxMessenger final : public Messenger {
public:
    void show(const QString& text) override;
};
