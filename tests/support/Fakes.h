#pragma once

#include "app/Confirmation.h"
#include "app/FileChooser.h"
#include "core/Messenger.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Keeps every message a command shows, in order, instead of opening a box; a question is kept too and
// answered from answers, No once they run out.
class RecordingMessenger final : public Messenger, public Confirmation {
public:
    void show(const QString& text) override { messages << text; }
    bool confirm(const QString& question) override
    {
        questions << question;
        if (onQuestion)
            onQuestion();
        return !answers.isEmpty() && answers.takeFirst();
    }
    QStringList take() { return std::exchange(messages, {}); }
    QStringList takeQuestions() { return std::exchange(questions, {}); }
    QStringList messages;
    QStringList questions;
    QList<bool> answers;
    std::function<void()> onQuestion; // while the question is open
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
