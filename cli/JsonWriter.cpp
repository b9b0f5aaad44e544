#include "cli/JsonWriter.h"

#include "cli/CommandLine.h"

#include <QJsonArray>
#include <QJsonObject>

#include <charconv>
#include <cmath>

namespace {

// Written out in blocks of about this size.
constexpr std::size_t blockSize = 64 * 1024;

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned code)
{
    const char escaped[] = {'\\', 'u', '0', '0', hexDigits[(code >> 4) & 0xf], hexDigits[code & 0xf]};
    out.append(escaped, sizeof escaped);
}

// The ASCII bytes a JSON string cannot hold as they are, and those that should not reach a terminal raw.
bool asciiNeedsEscape(unsigned char byte)
{
    return byte < 0x20 || byte == '"' || byte == '\\' || byte == 0x7f;
}

void appendAsciiEscape(std::string& out, unsigned char byte)
{
    switch (byte) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        appendUnicodeEscape(out, byte);
    }
}

// The length of the well-formed UTF-8 sequence starting at text[at], or, when it is ill-formed, minus the
// length of its maximal subpart (which becomes one U+FFFD, as Unicode recommends and Qt's decoder does).
int sequenceAt(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return -1;
    }
    for (int index = 1; index < length; ++index) {
        if (at + static_cast<std::size_t>(index) >= text.size())
            return -index;
        const unsigned char next = byte(at + static_cast<std::size_t>(index));
        if (next < low || next > high)
            return -index;
        low = 0x80;
        high = 0xbf;
    }
    return length;
}

void appendString(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t run = 0; // the start of the bytes not yet appended, which need nothing
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80) {
            if (!asciiNeedsEscape(lead)) {
                ++at;
                continue;
            }
            out.append(text.data() + run, at - run);
            appendAsciiEscape(out, lead);
            run = ++at;
            continue;
        }
        const int length = sequenceAt(text, at);
        if (length == 2 && lead == 0xc2 && static_cast<unsigned char>(text[at + 1]) < 0xa0) {
            out.append(text.data() + run, at - run); // a C1 control, U+0080 to U+009F
            appendUnicodeEscape(out, static_cast<unsigned char>(text[at + 1]));
            run = at += 2;
        } else if (length > 0) {
            at += static_cast<std::size_t>(length);
        } else {
            out.append(text.data() + run, at - run);
            out += "\xef\xbf\xbd";
            run = at += static_cast<std::size_t>(-length);
        }
    }
    out.append(text.data() + run, at - run);
    out += '"';
}

} // namespace

JsonWriter::Key::Key(std::string_view name)
{
    appendString(encoded_, name);
    encoded_ += ':';
}

JsonWriter::Key::Key(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    appendString(encoded_, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    encoded_ += ':';
}

JsonWriter::JsonWriter(const Output& output)
    : output_(output)
{
    buffer_.reserve(2 * blockSize);
}

JsonWriter::~JsonWriter()
{
    flush();
}

void JsonWriter::separate()
{
    if (needsComma_)
        buffer_ += ',';
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    buffer_ += '{';
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    buffer_ += '}';
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    buffer_ += '[';
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    buffer_ += ']';
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    separate();
    appendString(buffer_, name);
    buffer_ += ':';
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::key(const Key& name)
{
    separate();
    buffer_ += name.encoded_;
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view utf8)
{
    separate();
    appendString(buffer_, utf8);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return value(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

JsonWriter& JsonWriter::integer(std::int64_t number)
{
    separate();
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    buffer_.append(digits, end);
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(bool truth)
{
    separate();
    buffer_ += truth ? "true" : "false";
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    buffer_ += "null";
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::textOrNull(const QString& text)
{
    return text.isEmpty() ? null() : value(text);
}

JsonWriter& JsonWriter::strings(const QStringList& texts)
{
    beginArray();
    for (const QString& text : texts)
        value(text);
    return endArray();
}

JsonWriter& JsonWriter::value(const QJsonValue& made, const QStringList& keyOrder)
{
    switch (made.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return null();
    case QJsonValue::Bool:
        return value(made.toBool());
    case QJsonValue::Double: {
        const double number = made.toDouble();
        // Every integer a double holds exactly, as the journal's numbers are.
        constexpr double exact = 9007199254740992.0; // 2^53
        if (number == std::trunc(number) && std::fabs(number) <= exact)
            return integer(static_cast<std::int64_t>(number));
        separate();
        buffer_ += QByteArray::number(number, 'g', 17).toStdString();
        needsComma_ = true;
        return *this;
    }
    case QJsonValue::String:
        return value(made.toString());
    case QJsonValue::Array:
        beginArray();
        for (const QJsonValue& element : made.toArray())
            value(element, keyOrder);
        return endArray();
    case QJsonValue::Object: {
        const QJsonObject object = made.toObject();
        QStringList keys;
        for (const QString& known : keyOrder) {
            if (object.contains(known))
                keys << known;
        }
        for (const QString& other : object.keys()) {
            if (!keys.contains(other))
                keys << other;
        }
        beginObject();
        for (const QString& name : std::as_const(keys)) {
            key(name.toStdString());
            value(object.value(name), keyOrder);
        }
        return endObject();
    }
    }
    return null();
}

void JsonWriter::finish()
{
    buffer_ += '\n';
    needsComma_ = false;
    flush();
}

bool JsonWriter::flushIfFull()
{
    if (buffer_.size() < blockSize)
        return false;
    flush();
    return true;
}

void JsonWriter::flush()
{
    if (buffer_.empty())
        return;
    output_.data(std::string_view(buffer_));
    buffer_.clear();
}
