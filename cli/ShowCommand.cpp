#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "cli/Table.h"
#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/FetchColumns.h"
#include "store/FetchList.h"

#include <charconv>
#include <string>

namespace {

void appendNumber(std::string& out, std::int32_t number)
{
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end);
}

void writeLimitToStderr(const Output& output, const std::optional<std::int32_t>& limit)
{
    output.error(limit ? Texts::versionLimitLine.arg(*limit) : Texts::noVersionLimit);
}

void showTsv(Publisher& publisher, const Output& output)
{
    std::string line;
    publisher.streamFetchList([&](const QStringList& columns) { output.line(columns.join(u'\t')); },
                              [&](std::span<const mariadb::Cell> cells) {
                                  line.clear();
                                  for (std::size_t column = 0; column < cells.size(); ++column) {
                                      if (column > 0)
                                          line += '\t';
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
    // Aligning needs every row first: they are held in the window's compact list.
    publisher.readFetchList();
    const FetchList& list = publisher.fetchList();
    QStringList titles;
    QList<bool> rightAligned;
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
