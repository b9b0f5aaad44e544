#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Output;

// Every command's --format json is written by this one writer, in one style (docs/command-line.md, "JSON"):
// compact, keys in the order the command gives them, UTF-8, and ended by a newline. It streams: what is
// written goes out once a block is full, so a list of any length is never held whole.
//
// Strings are valid UTF-8 whatever they are given (bytes that are not UTF-8 become U+FFFD), and no control
// character reaches a terminal raw: C0 controls, DEL and C1 controls are escaped.
class JsonWriter {
public:
    explicit JsonWriter(const Output& output);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    // Whatever is still held is written out, ended or not: a listing cut short by a failure stays cut.
    ~JsonWriter();

    // A key encoded once, for keys written on every row of a list.
    class Key {
    public:
        explicit Key(std::string_view name);
        explicit Key(const QString& name);

    private:
        friend class JsonWriter;
        std::string encoded_; // "name":
    };

    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(std::string_view name);
    JsonWriter& key(const Key& name);

    JsonWriter& value(std::string_view utf8);
    JsonWriter& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonWriter& value(const QString& text);
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonWriter& value(T number)
    {
        return integer(static_cast<std::int64_t>(number));
    }
    JsonWriter& value(bool truth);
    JsonWriter& null();
    // The text, or null when it is empty.
    JsonWriter& textOrNull(const QString& text);
    template <typename T> JsonWriter& value(const std::optional<T>& maybe)
    {
        return maybe ? value(*maybe) : null();
    }
    JsonWriter& strings(const QStringList& texts);
    // A value made elsewhere (a journal's record): an object's keys in keyOrder first, in that order, then
    // any others in the object's own order, at every depth. Whole numbers are written as integers.
    JsonWriter& value(const QJsonValue& made, const QStringList& keyOrder);

    // The document is whole: its newline, and everything written out.
    void finish();
    // Writes out what is held once a block is full; true when it did (the caller may then check that the
    // output is still there).
    bool flushIfFull();

private:
    JsonWriter& integer(std::int64_t number);
    void separate();
    void flush();

    const Output& output_;
    std::string buffer_;
    bool needsComma_ = false;
};
