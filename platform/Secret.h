#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Overwrites a password held in memory once a login is done with it, then empties it. A copy shared with
// another owner is only let go: writing to it would give this owner a fresh copy and leave the shared one.
namespace secret {

template <typename Text> void wipe(Text& text)
{
    if (text.isDetached() && !text.isEmpty()) {
        // Byte by byte through a volatile pointer, so the writes are not dropped as dead stores before the
        // buffer goes.
        volatile auto* byte = reinterpret_cast<volatile unsigned char*>(text.data());
        const auto bytes = static_cast<std::size_t>(text.size()) * sizeof(*text.data());
        for (std::size_t index = 0; index < bytes; ++index)
            byte[index] = 0;
    }
    text = Text();
}

inline void wipe(char* text)
{
    if (text == nullptr)
        return;
    for (volatile char* unit = text; *unit != '\0'; ++unit)
        *unit = '\0';
}

} // namespace secret
