#include "core/IntegerText.h"

#include "core/Texts.h"
#include "store/Error.h"

#include <cstdint>

// Choices where the rule leaves room:
// - Only U+0020 counts as a leading space; tabs, newlines and other Unicode spaces are rejected, and
//   nothing may follow the digits, not even a space.
// - Digits are ASCII only: QChar::isDigit and QChar::digitValue would let Arabic-Indic, fullwidth or
//   superscript digits through, and the server would never see the number the operator typed.
// - A prefix comes once, right after the sign, and needs at least one digit after it: "0" alone is
//   decimal zero, while "0x", "$" alone, "00x1" and "$0x1" fail.
// - Leading zeros never count towards the range, in either base.
// - Decimal keeps to the int32 range ("-2147483648" is valid, "2147483648" is not); hexadecimal keeps to
//   32 bits and is negated as a bit pattern, so "-$80000000" wraps back to -2147483648.

namespace {

int digitValue(char16_t c, bool hexadecimal)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (!hexadecimal)
        return -1;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::int32_t textToInt32(const QString& text)
{
    const auto invalid = [&text] { return Error(Texts::notValidInteger.arg(text)); };

    const qsizetype size = text.size();
    qsizetype at = 0;
    while (at < size && text[at] == u' ')
        ++at;

    bool negative = false;
    if (at < size && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }

    bool hexadecimal = false;
    if (at < size && (text[at] == u'$' || text[at] == u'x' || text[at] == u'X')) {
        hexadecimal = true;
        at += 1;
    } else if (at + 2 < size && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X')) {
        hexadecimal = true;
        at += 2;
    }
    if (at == size)
        throw invalid();

    // Checking the limit after every digit keeps the magnitude below 2^32, so the next step cannot wrap
    // 64 bits however many digits follow.
    const std::uint64_t base = hexadecimal ? 16 : 10;
    const std::uint64_t limit = hexadecimal ? 0xFFFF'FFFFu : negative ? 2147483648u : 2147483647u;
    std::uint64_t magnitude = 0;
    for (; at < size; ++at) {
        const int digit = digitValue(text[at].unicode(), hexadecimal);
        if (digit < 0)
            throw invalid();
        magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            throw invalid();
    }

    // Both bases end as a 32-bit pattern: negation modulo 2^32 is exact for decimal magnitudes up to
    // 2^31 and is the documented behaviour for hexadecimal ones.
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
}
