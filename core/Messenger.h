#pragma once

#include <QString>

// Where the core and the commands tell the operator something, one message at a time: the window shows a
// box and waits until it is closed, the command line writes a line on stderr.
class Messenger {
public:
    virtual ~Messenger() = default;
    virtual void show(const QString& text) = 0;
};
