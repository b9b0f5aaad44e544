#pragma once

#include "app/FileChooser.h"
#include "core/Messenger.h"

#include <QString>
#include <QStringList>

#include <optional>

// Keeps every message a command shows, in order, instead of opening a box.
class RecordingMessenger final : public Messenger {
public:
    void show(const QString& text) override { messages << text; }
    QStringList take() { return std::exchange(messages, {}); }
    QStringList messages;
};

// Hands over a prepared path, or cancels when none is set.
class ScriptedFileChooser final : public FileChooser {
public:
    std::optional<QString> chooseXfsFile() override
    {
        ++calls;
        return path;
    }
    std::optional<QString> path;
    int calls = 0;
};
