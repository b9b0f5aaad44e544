#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "cli/Table.h"
#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/FetchColumns.h"
#include "store/FetchList.h"

#include <algorithm>
#include <array>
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
    JsonWriter json(output);
    json.beginObject()
        .key("server")
        .value(publisher.serverDescription())
        .key("application_id")
        .value(applicationId)
        .key("version_limit")
        .value(limit)
        .key("entries")
        .beginArray();
    // Each column's name is encoded once, not on every row.
    std::vector<JsonWriter::Key> keys;
    publisher.streamFetchList(
        [&](const QStringList& columns) {
            for (const QString& column : columns)
                keys.emplace_back(column);
        },
        [&](std::span<const mariadb::Cell> cells) {
            json.beginObject();
            for (std::size_t column = 0; column < cells.size(); ++column) {
                json.key(keys[column]);
                if (cells[column].isNull)
                    json.null();
                else if (FetchColumns::integer(column))
                    json.value(cells[column].number);
                else
                    json.value(cells[column].text);
            }
            json.endObject();
            if (json.flushIfFull())
                output.checkWritten();
        });
    json.endArray().endObject().finish();
}

void showTable(Publisher& publisher, const Output& output)
{
    // Aligning needs every row first, as `mariadb -t` stores them: held in the window's compact list, and
    // written from its bytes, never a QString per cell.
    publisher.readFetchList();
    const FetchList& list = publisher.fetchList();
    const FetchRows& rows = list.rows();
    QStringList titles;
    QList<bool> rightAligned;
    for (std::size_t column = 0; column < FetchColumns::count; ++column) {
        titles << list.headerData(static_cast<int>(column), Qt::Horizontal).toString();
        rightAligned << FetchColumns::integer(column);
    }
    constexpr auto columns = static_cast<int>(FetchColumns::count);
    std::array<char[16], FetchColumns::count> digits{};
    std::array<std::string, FetchColumns::count> changed;
    std::array<std::string_view, FetchColumns::count> cells;
    std::array<qsizetype, FetchColumns::count> widths{};
    // One row's cells as shown: numbers in decimal, texts with their control characters as pictures.
    const auto take = [&](int row) {
        for (int column = 0; column < columns; ++column) {
            const auto at = static_cast<std::size_t>(column);
            if (rows.isNull(row, column)) {
                cells[at] = {};
                widths[at] = 0;
            } else if (FetchColumns::integer(at)) {
                const auto end =
                    std::to_chars(std::begin(digits[at]), std::end(digits[at]), rows.number(row, column)).ptr;
                cells[at] = std::string_view(digits[at], static_cast<std::size_t>(end - digits[at]));
                widths[at] = static_cast<qsizetype>(cells[at].size());
            } else {
                const std::string_view text = rows.text(row, column);
                changed[at].clear();
                widths[at] = visibleUtf8(text, changed[at]);
                cells[at] = changed[at].empty() ? text : std::string_view(changed[at]);
            }
        }
    };
    TableLines lines(titles, rightAligned);
    for (int row = 0; row < rows.size(); ++row) {
        take(row);
        for (int column = 0; column < columns; ++column)
            lines.widen(column, widths[static_cast<std::size_t>(column)]);
    }
    std::string out;
    lines.appendTitles(out);
    constexpr std::size_t chunk = 1 << 16;
    for (int row = 0; row < rows.size(); ++row) {
        take(row);
        lines.append(out, cells, widths);
        if (out.size() >= chunk) {
            output.data(out);
            output.checkWritten();
            out.clear();
        }
    }
    output.data(out);
    output.checkWritten();
}

} // namespace

int runShow(const Invocation& invocation, Publisher& publisher, const Output& output)
{
    try {
        publisher.connectAndSettle();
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
        output.error(withHint(Texts::readFailed + describe(error), publisher.hint(error)));
        return output.finish(ExitCode::failed);
    }
    return output.finish(ExitCode::done);
}
