#pragma once

#include <QString>

// Where commands report their outcome, one message at a time; each waits until the operator closes it.
class Messenger {
public:
    virtual ~Messenger() = default;
    virtual void show(const QString& text) = 0;
};

// The real thing: a modal box with the text, one OK button and the application title, centred on the screen.
class MessageBoxMessenger final : public Messenger {
public:
    void show(const QString& text) override;
};
