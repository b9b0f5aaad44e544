#pragma once

#include <QString>

// Asks the operator before the window does something a slip could make: Sí goes on, No sends nothing.
class Confirmation {
public:
    virtual ~Confirmation() = default;
    virtual bool confirm(const QString& question) = 0;
};
