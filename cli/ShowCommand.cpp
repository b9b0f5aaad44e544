#include "cli/CommandLine.h"
#include "cli/Table.h"
#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/FetchList.h"

#include <charconv>
#include <string>

namespace {

constexpr int entryColumns = 6;

bool isNumberColumn(std::size_t column)
{
    return column == 0 || column >= 4;
}

void appendNumber(std::string& out, std::int32_t number)
{
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end);
}

// QJsonDocument would hold the whole list before writing it; rows are written one by one instead, so the
// string escaping is done here. The text is UTF-8 already.
void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void appendJsonString(std::string& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    appendJsonString(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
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
                                      else if (isNumberColumn(column))
                                          appendNumber(line, cells[column].number);
                                      else
                                          appendTsvText(line, cells[column].text);
                                  }
                                  line += '\n';
                                  std::fwrite(line.data(), 1, line.size(), output.out);
                              });
}

void showJson(Publisher& publisher, const Output& output, const std::optional<std::int32_t>& limit)
{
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
    output.data(QByteArray::fromStdString(text));

    QStringList names;
    bool first = true;
    publisher.streamFetchList([&](const QStringList& columns) { names = columns; },
                              [&](std::span<const mariadb::Cell> cells) {
                                  text.assign(first ? "{" : ",{");
                                  first = false;
                                  for (std::size_t column = 0; column < cells.size(); ++column) {
                                      if (column > 0)
                                          text += ',';
                                      appendJsonString(text, names.value(static_cast<qsizetype>(column)));
                                      text += ':';
                                      if (cells[column].isNull)
                                          text += "null";
                                      else if (isNumberColumn(column))
                                          appendNumber(text, cells[column].number);
                                      else
                                          appendJsonString(text, cells[column].text);
                                  }
                                  text += '}';
                                  std::fwrite(text.data(), 1, text.size(), output.out);
                              });
    output.data("]}\n");
}

void showTable(Publisher& publisher, const Output& output)
{
    // Aligning needs every row first: they are held in the window's compact list.
    publisher.readFetchList();
    const FetchList& list = publisher.fetchList();
    QStringList titles;
    for (int column = 0; column < entryColumns; ++column)
        titles << list.headerData(column, Qt::Horizontal).toString();
    printTable(output, titles, list.rowCount(),
               [&](int row, int column) { return list.data(list.index(row, column)).toString(); },
               {true, false, false, false, true, true});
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
    } catch (const std::exception& error) {
        output.error(Texts::readFailed + describe(error));
        return output.finish(ExitCode::failed);
    }
    return output.finish(ExitCode::done);
}
