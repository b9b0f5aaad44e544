/*
 * Prints the version limit and the fetch list as a table, TSV or JSON. runShow connects, reads the
 * limit, then calls the writer for the format. TSV and JSON are written row by row as the rows
 * arrive, while the table reads the whole list first to align it. JSON carries the limit inside
 * its document; the other two send it through output.error, so that their output holds the list
 * alone. Writing is checked after each row, and a lost reader ends the reading through OutputLost,
 * which runShow treats as a normal end.
 */
#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/FetchColumns.h"
#include "store/FetchList.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

void appendNumber(std::string& out, std::int32_t number)
{
    // The longest value, -2147483648, takes 11 characters. to_chars writes no closing NUL, so the
    // end it returns marks what to append.
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end);
}

// A character JSON needs escaped, or one that should not reach a terminal raw (C0, DEL and C1 controls).
bool needsEscape(char16_t code)
{
    // The upper range stops at U+009F: U+0085 is escaped, while U+00E9 (é) goes out as it is.
    return code < 0x20 || code == u'"' || code == u'\\' || (code >= 0x7f && code < 0xa0);
}

void appendEscaped(std::string& out, char16_t code)
{
    switch (code) {
    case u'"':
        out += "\\\"";
        return;
    case u'\\':
        out += "\\\\";
        return;
    case u'\n':
        out += "\\n";
        return;
    case u'\r':
        out += "\\r";
        return;
    case u'\t':
        out += "\\t";
        return;
    default:
        // A backslash, the u, four digits and the closing NUL take 7 of the 8 bytes.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
        out += escaped;
    }
}

// QJsonDocument would hold the whole list before writing it; rows are written one by one instead, so the
// string escaping is done here. The output is valid UTF-8 whatever the column holds (bytes that are not
// UTF-8 become U+FFFD), and no control character reaches a terminal raw.
void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) { // the usual case, without a round trip through UTF-16
        for (const char c : text) {
            // Every byte is below 0x80 here, so the cast cannot turn a negative char into a large
            // code.
            if (needsEscape(static_cast<char16_t>(c)))
                appendEscaped(out, static_cast<char16_t>(c));
            else
                out += c;
        }
    } else {
        // Plain characters are gathered and converted together. Converted one at a time, the two
        // halves of a surrogate pair would each become U+FFFD, and an emoji would be lost.
        QString run;
        const auto flush = [&] {
            const QByteArray utf8 = run.toUtf8();
            out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
            run.clear();
        };
        for (const QChar c : QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))) {
            if (!needsEscape(c.unicode())) {
                run += c;
                continue;
            }
            // What was gathered must go out before the escape, or the text would change its order.
            flush();
            appendEscaped(out, c.unicode());
        }
        // Writes what follows the last escape, or the whole text when nothing needed one.
        flush();
    }
    out += '"';
}

// Goes through UTF-8 so that both overloads share one set of escaping rules. The byte array must
// live until the call returns, as the view only points into it.
void appendJsonString(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    appendJsonString(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Tests whether there is a limit, not its value: a limit of 0 is shown as a number.
void writeLimitToStderr(const Output& output, const std::optional<std::int32_t>& limit)
{
    output.error(limit ? Texts::versionLimitLine.arg(*limit) : Texts::noVersionLimit);
}

void showTsv(Publisher& publisher, const Output& output)
{
    // One string serves all the rows; clearing it for each avoids building a new one every time.
    std::string line;
    publisher.streamFetchList([&](const QStringList& columns) { output.line(columns.join(u'\t')); },
                              [&](std::span<const mariadb::Cell> cells) {
                                  line.clear();
                                  for (std::size_t column = 0; column < cells.size(); ++column) {
                                      if (column > 0)
                                          line += '\t';
                                      // NULL is tested first, so that neither the number nor the
                                      // text of such a cell is used.
                                      if (cells[column].isNull)
                                          line += "NULL";
                                      else if (FetchColumns::integer(column))
                                          appendNumber(line, cells[column].number);
                                      else
                                          appendTsvText(line, cells[column].text);
                                  }
                                  line += '\n';
                                  output.data(line);
                                  output.checkWritten();
                              });
}

void showJson(Publisher& publisher, const Output& output, const std::optional<std::int32_t>& limit)
{
    // The document is put together by hand: this head, one object per row, then the closing
    // brackets. Server and column names go through appendJsonString, so a quote in them cannot
    // break it.
    std::string text = "{\"server\":";
    appendJsonString(text, publisher.serverDescription());
    text += ",\"application_id\":";
    appendNumber(text, applicationId);
    text += ",\"version_limit\":";
    if (limit)
        appendNumber(text, *limit);
    else
        text += "null";
    text += ",\"entries\":[";
    output.data(text);

    QStringList names;
    bool first = true;
    // The names arrive once, but each row's object repeats them as keys, so they are kept for the
    // row callback.
    publisher.streamFetchList([&](const QStringList& columns) { names = columns; },
                              [&](std::span<const mariadb::Cell> cells) {
                                  // assign drops the row before. The comma comes ahead of every
                                  // row but the first, so two rows give {...},{...} with none left
                                  // at the end.
                                  text.assign(first ? "{" : ",{");
                                  first = false;
                                  for (std::size_t column = 0; column < cells.size(); ++column) {
                                      if (column > 0)
                                          text += ',';
                                      appendJsonString(text, names.value(static_cast<qsizetype>(column)));
                                      text += ':';
                                      if (cells[column].isNull)
                                          text += "null";
                                      else if (FetchColumns::integer(column))
                                          appendNumber(text, cells[column].number);
                                      else
                                          appendJsonString(text, cells[column].text);
                                  }
                                  text += '}';
                                  output.data(text);
                                  output.checkWritten();
                              });
    // Closes the array and the document; a list without rows gives "entries":[].
    output.data(std::string_view("]}\n"));
}

void showTable(Publisher& publisher, const Output& output)
{
    // Aligning needs every row first: they are held in the window's compact list.
    publisher.readFetchList();
    // A reference to the publisher's own list, which the cell callback below reads while the table
    // is printed.
    const FetchList& list = publisher.fetchList();
    QStringList titles;
    QList<bool> rightAligned;
    // Titles and alignments are filled in the same loop, so that both have one item per column;
    // integer columns go to the right.
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        titles << list.headerData(static_cast<int>(column), Qt::Horizontal).toString();
        rightAligned << FetchColumns::integer(column);
    }
    printTable(
        output, titles, list.rowCount(),
        [&](int row, int column) { return list.data(list.index(row, column)).toString(); }, rightAligned);
}

} // namespace

int runShow(const Invocation& invocation, Publisher& publisher, const Output& output)
{
    try {
        publisher.connect();
        // Read before the list, because every format puts the limit out ahead of the rows.
        const std::optional<std::int32_t> limit = publisher.readVersionLimit();
        if (invocation.format == QLatin1String("json")) {
            showJson(publisher, output, limit);
        } else {
            writeLimitToStderr(output, limit);
            if (invocation.format == QLatin1String("tsv"))
                showTsv(publisher, output);
            else
                showTable(publisher, output);
        }
    } catch (const OutputLost&) {
        // The reader went away: the rest of the list is not read for nobody.
    } catch (const std::exception& error) {
        // Rows already written stay written; the message and the failed code tell that the list
        // may be incomplete.
        output.error(withHint(Texts::readFailed + describe(error), publisher.hint(error)));
        return output.finish(ExitCode::failed);
    }
    return output.finish(ExitCode::done);
}
