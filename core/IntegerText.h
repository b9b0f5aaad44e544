#pragma once

#include <QString>

#include <cstdint>

// Reads a field's text as a 32-bit signed integer: leading spaces, an optional sign, then decimal digits
// or hexadecimal digits after "$", "x", "X", "0x" or "0X" (a 32-bit pattern, so "$FFFFFFFF" is -1).
// Throws Error("'<text>' is not a valid integer value") for anything else.
std::int32_t textToInt32(const QString& text);
