#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "cli/Table.h"
#include "core/DownloadCheck.h"
#include "core/ErrorText.h"
#include "core/Process.h"
#include "core/Publisher.h"
#include "core/Texts.h"
#include "store/Error.h"
#include "store/FetchColumns.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using FetchColumns::Column;
using enum FetchColumns::Column;

// The fetch list as verify needs it. It is read whole before the first request, so the server's result is
// not held open for the minutes a long list's check can take; and kept compact: the numbers, the names back
// to back, and Verb and LocalFileOrDir, which take a handful of values, once per value.
class ListedEntries {
public:
    // The cells are picked by Column, so a row has to bring its columns in that enumeration's
    // order.
    void append(std::span<const mariadb::Cell> cells)
    {
        Row row;
        // One bit for each column, at the column's own number: a row whose column 2 alone is NULL
        // gets nulls = 1 << 2 = 4, and isNull finds it again as 4 >> 2 & 1. The eight bits of
        // nulls limit this to eight columns.
        for (std::uint8_t column = 0; column < FetchColumns::count && column < cells.size(); ++column) {
            if (cells[column].isNull)
                row.nulls = static_cast<std::uint8_t>(row.nulls | 1u << column);
        }
        row.applicationId = cells[ApplicationId].number;
        row.fileVersion = cells[FileVersion].number;
        row.fileSize = cells[FileSize].number;
        row.verb = intern(cells[Verb].text);
        row.localFileOrDir = intern(cells[LocalFileOrDir].text);
        // Taken before the append: the old end of names_ is where this name starts. After a first
        // name of 5 bytes, the second has nameAt 5.
        row.nameAt = names_.size();
        row.nameSize = static_cast<std::uint32_t>(cells[RemoteFile].text.size()); // a column holds less
        names_.append(cells[RemoteFile].text);
        rows_.push_back(row);
    }

    std::int64_t size() const { return static_cast<std::int64_t>(rows_.size()); }
    bool isNull(std::int64_t index, Column column) const { return (at(index).nulls >> column) & 1u; }
    // Gives the stored number even when the cell was NULL; ask isNull first where the difference
    // matters.
    std::int32_t fileSize(std::int64_t index) const { return at(index).fileSize; }
    QString remoteFile(std::int64_t index) const
    {
        const Row& row = at(index);
        // Nothing separates the names in names_, so the stored length alone says where this one
        // ends.
        return QString::fromUtf8(names_.data() + row.nameAt, static_cast<qsizetype>(row.nameSize));
    }

    // NULL as the mariadb client shows it.
    QString text(std::int64_t index, Column column) const
    {
        if (isNull(index, column))
            return QStringLiteral("NULL");
        const Row& row = at(index);
        switch (column) {
        case ApplicationId:
            return QString::number(row.applicationId);
        case Verb:
            return values_[row.verb];
        case LocalFileOrDir:
            return values_[row.localFileOrDir];
        case RemoteFile:
            return remoteFile(index);
        case FileVersion:
            return QString::number(row.fileVersion);
        default:
            return QString::number(row.fileSize);
        }
    }

    void writeJson(JsonWriter& json, std::int64_t index, Column column) const
    {
        if (isNull(index, column)) {
            json.null();
            return;
        }
        const Row& row = at(index);
        switch (column) {
        case ApplicationId:
            json.value(row.applicationId);
            return;
        case FileVersion:
            json.value(row.fileVersion);
            return;
        case FileSize:
            json.value(row.fileSize);
            return;
        default:
            json.value(text(index, column));
        }
    }

private:
    struct Row {
        std::int32_t applicationId = 0;
        std::int32_t fileVersion = 0;
        std::int32_t fileSize = 0;
        // verb and localFileOrDir are positions in values_, as intern returns them.
        std::uint32_t verb = 0;
        std::uint32_t localFileOrDir = 0;
        std::uint32_t nameSize = 0;
        // An offset and not a pointer, because names_ may move its bytes when it grows.
        std::size_t nameAt = 0;
        std::uint8_t nulls = 0;
    };

    const Row& at(std::int64_t index) const { return rows_[static_cast<std::size_t>(index)]; }

    // Gives equal texts the same number: the first distinct value gets 0, the next 1, and a repeat
    // gets the number it had. values_ and index_ must grow together, since the number is the
    // value's position in values_.
    std::uint32_t intern(std::string_view text)
    {
        const QString value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const auto found = index_.constFind(value);
        if (found != index_.cend())
            return *found;
        const auto index = static_cast<std::uint32_t>(values_.size());
        values_ << value;
        index_.insert(value, index);
        return index;
    }

    std::vector<Row> rows_;
    std::string names_;
    QStringList values_;
    QHash<QString, std::uint32_t> index_;
};

// One line on standard error, rewritten in place, only on a terminal and only once the check has taken a
// second: a pipe or a log gets the summary alone.
class Progress {
public:
    // The clock starts here, so elapsedMs measures from construction; output is kept by reference
    // and must outlive this object.
    Progress(const Output& output, std::int64_t total)
        : output_(output)
        , total_(total)
        , terminal_(process::isTerminal(output.err))
    {
        clock_.start();
    }

    void step()
    {
        ++done_;
        const qint64 now = clock_.elapsed();
        if (!terminal_ || now < 1000 || (shownAt_ >= 0 && now - shownAt_ < 200))
            return;
        shownAt_ = now;
        const QString line =
            Texts::verifyProgress.arg(QString::number(done_), Texts::countOfEntries.of(total_));
        width_ = std::max(width_, line.size());
        write(u'\r' + line.leftJustified(width_));
    }

    void end() const
    {
        // Nothing was drawn while shownAt_ is negative, so there is nothing to blank out.
        if (shownAt_ >= 0)
            write(u'\r' + QString(width_, u' ') + u'\r');
    }

    qint64 elapsedMs() const { return clock_.elapsed(); }

private:
    void write(const QString& text) const
    {
        // Flushes standard output first, so that data already printed does not turn up after this
        // line when both go to one terminal.
        std::fflush(output_.out);
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), output_.err);
        std::fflush(output_.err);
    }

    const Output& output_;
    std::int64_t total_;
    bool terminal_;
    QElapsedTimer clock_;
    std::int64_t done_ = 0;
    qint64 shownAt_ = -1;
    qsizetype width_ = 0;
};

using Wrong = std::vector<std::pair<std::int64_t, DownloadAnswer>>;

// An entry that was not asked has no URL and gives an empty text.
QString urlText(const DownloadAnswer& answer)
{
    return answer.url.isEmpty() ? QString() : answer.url.toString(QUrl::FullyEncoded);
}

void printWrongAsTable(const ListedEntries& entries, const QStringList& columns, const Wrong& wrong,
                       const Output& output)
{
    // The extra titles must follow the entry's own columns directly, since the cell function below
    // tells them apart by position: below count the entry's cell, at count the URL, after it the
    // answer.
    QStringList titles = columns.mid(0, FetchColumns::count);
    titles << QStringLiteral("URL") << QStringLiteral("answer");
    printTable(
        output, titles, static_cast<int>(wrong.size()),
        [&](int row, int column) {
            const auto& [index, answer] = wrong[static_cast<std::size_t>(row)];
            const auto columnCount = static_cast<int>(FetchColumns::count);
            if (column < columnCount)
                return entries.text(index, static_cast<Column>(column));
            if (column == columnCount)
                return urlText(answer);
            return answer.text(entries.fileSize(index));
        },
        [] {
            QList<bool> rightAligned;
            for (const bool integer : FetchColumns::integerColumns())
                rightAligned << integer;
            return rightAligned << false << false; // the URL and the answer
        }());
}

void printWrongAsJson(const ListedEntries& entries, const QStringList& columns, const Wrong& wrong,
                      const DownloadCheck& check, const Output& output)
{
    JsonWriter json(output);
    json.beginObject()
        .key("download_url")
        .value(check.baseUrl().toString(QUrl::FullyEncoded))
        .key("checked")
        .value(entries.size())
        .key("wrong")
        .value(wrong.size())
        .key("entries")
        .beginArray();
    for (const auto& [index, answer] : wrong) {
        json.beginObject();
        for (std::uint8_t column = 0; column < FetchColumns::count; ++column) {
            json.key(columns.value(column).toStdString());
            entries.writeJson(json, index, static_cast<Column>(column));
        }
        json.key("url").textOrNull(urlText(answer)).key("problem").value(answer.kindName()).key("status");
        if (answer.status)
            json.value(answer.status);
        else
            json.null();
        json.key("content_length").value(answer.contentLength);
        json.key("answer").value(answer.text(entries.fileSize(index))).endObject();
        json.flushIfFull();
    }
    json.endArray().endObject().finish();
}

} // namespace

int runVerify(const Invocation& invocation, Publisher& publisher, const DownloadSettings& download,
              const Output& output)
{
    if (!download.enabled()) {
        output.error(usageErrorText(Texts::verifyNeedsUrl, invocation.command));
        return ExitCode::badUsage;
    }
    std::optional<DownloadCheck> check;
    try {
        check.emplace(download);
    } catch (const Error& error) {
        output.error(error.message());
        return ExitCode::badUsage;
    }

    ListedEntries entries;
    QStringList columns;
    try {
        publisher.connectAndSettle();
        publisher.streamFetchList([&](const QStringList& names) { columns = names; },
                                  [&](std::span<const mariadb::Cell> cells) { entries.append(cells); });
    } catch (const std::exception& error) {
        output.error(withHint(Texts::readFailed + describe(error), publisher.hint(error)));
        return output.finish(ExitCode::failed);
    }

    Progress progress(output, entries.size());
    Wrong wrong;
    check->checkAll(
        entries.size(),
        [&](std::int64_t index) -> DownloadCheck::File {
            if (entries.isNull(index, RemoteFile) || entries.isNull(index, FileSize))
                return std::nullopt;
            return {{entries.remoteFile(index), entries.fileSize(index)}};
        },
        [&](std::int64_t index, const DownloadAnswer& answer) {
            progress.step();
            if (!answer.right())
                wrong.emplace_back(index, answer);
        },
        DownloadCheck::defaultParallel, Texts::verifyNullCell);
    progress.end();
    // In the list's order, whatever order the answers came in.
    std::sort(wrong.begin(), wrong.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    if (invocation.format == QLatin1String("json"))
        printWrongAsJson(entries, columns, wrong, *check, output);
    else if (!wrong.empty())
        printWrongAsTable(entries, columns, wrong, output);
    const QString url = check->baseUrl().toString(QUrl::FullyEncoded);
    const QString seconds = QString::number(static_cast<double>(progress.elapsedMs()) / 1000.0, 'f', 1);
    // One pass: the URL may hold "%2F" and the like.
    const QString checked = Texts::countOfCheckedEntries.of(entries.size());
    output.error(
        wrong.empty()
            ? (entries.size() == 1 ? Texts::verifyOneRight : Texts::verifyAllRight).arg(checked, url, seconds)
            : Texts::verifySomeWrong.arg(checked, url, seconds, QString::number(wrong.size())));
    return output.finish(wrong.empty() ? ExitCode::done : ExitCode::failed);
}
