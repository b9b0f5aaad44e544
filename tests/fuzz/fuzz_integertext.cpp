// Feeds arbitrary bytes to textToInt32 as UTF-8, Latin-1 and UTF-16 text and checks it against an
// independent reading built from a regular expression, plus properties any correct reading must keep.

#include "core/IntegerText.h"
#include "core/Texts.h"
#include "store/Error.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

std::optional<std::int32_t> parse(const QString& text, QString* message = nullptr)
{
    try {
        return textToInt32(text);
    } catch (const Error& error) {
        if (message)
            *message = error.message();
        return std::nullopt;
    }
}

// A second reading, written differently on purpose: a pattern picks the parts, Qt converts the digits.
std::optional<std::int32_t> reference(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    // anchoredPattern rather than "$", which would also match before a final newline.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral(" *([+-]?)(?:(\\$|0[xX]|[xX])([0-9A-Fa-f]+)|([0-9]+))")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == u"-";
    const bool hexadecimal = match.hasCaptured(2);
    bool fits = false;
    const qulonglong magnitude =
        (hexadecimal ? match.captured(3) : match.captured(4)).toULongLong(&fits, hexadecimal ? 16 : 10);
    if (!fits)
        return std::nullopt;
    // Beyond 2^32 nothing fits either base; below it the signed 64-bit negation is exact.
    if (magnitude > 0xFFFF'FFFFull)
        return std::nullopt;
    if (hexadecimal) {
        const auto bits = static_cast<std::uint32_t>(magnitude);
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    const auto value = negative ? -static_cast<qlonglong>(magnitude) : static_cast<qlonglong>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

[[noreturn]] void fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "fuzz_integertext: %s for text (UTF-16 code units):", what);
    for (const QChar c : text)
        std::fprintf(stderr, " %04x", static_cast<unsigned>(c.unicode()));
    std::fprintf(stderr, "\n");
    std::abort();
}

void check(const QString& text)
{
    QString message;
    const std::optional<std::int32_t> value = parse(text, &message);
    if (value != reference(text))
        fail("reading differs from the reference", text);

    if (!value) {
        if (message != Texts::notValidInteger.arg(text) || !message.contains(text))
            fail("message does not carry the whole text", text);
        // Leading spaces never rescue a text.
        if (parse(u' ' + text))
            fail("a leading space made the text valid", text);
        return;
    }

    if (parse(QString::number(*value)) != value)
        fail("decimal round trip changed the value", text);
    const auto bits = static_cast<std::uint32_t>(*value);
    if (parse(u'$' + QString::number(bits, 16)) != value ||
        parse("0X" + QString::number(bits, 16).toUpper()) != value)
        fail("hexadecimal round trip changed the value", text);
    if (parse(QStringLiteral("   ") + text) != value)
        fail("leading spaces changed the value", text);
    if (parse(text + u' '))
        fail("a trailing space was accepted", text);

    // A sign in front of an unsigned text: a valid unsigned decimal is at most 2147483647, so its
    // negation is always in range, and hexadecimal negates modulo 2^32.
    qsizetype first = 0;
    while (text[first] == u' ')
        ++first;
    const QString unsignedText = text.sliced(first);
    if (unsignedText.front() != u'-' && unsignedText.front() != u'+') {
        if (parse(u'-' + unsignedText) != static_cast<std::int32_t>(0u - bits))
            fail("a minus sign did not negate the value", text);
        if (parse(u'+' + unsignedText) != value)
            fail("a plus sign changed the value", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* chars = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    check(QString::fromUtf8(chars, length));
    check(QString::fromLatin1(chars, length));

    // memcpy because the bytes need not be aligned for char16_t.
    QString utf16(length / 2, Qt::Uninitialized);
    std::memcpy(utf16.data(), data, static_cast<std::size_t>(utf16.size()) * sizeof(char16_t));
    check(utf16);
    return 0;
}
