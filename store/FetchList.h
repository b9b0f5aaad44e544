#pragma once

#include "store/Error.h"
#include "store/MariaDb.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A list too large for the compact form below: its rows or its text past what it can address.
class ListTooLargeError : public Error {
public:
    enum class Limit { Rows, TextBytes };
    ListTooLargeError(Limit limit, qint64 maximum)
        : Error(QStringLiteral("the fetch list holds more than %1 %2")
                    .arg(QString::number(maximum),
                         limit == Limit::Rows ? QStringLiteral("rows") : QStringLiteral("bytes of text")))
        , limit_(limit)
        , maximum_(maximum)
    {}
    Limit limit() const noexcept { return limit_; }
    qint64 maximum() const noexcept { return maximum_; }

private:
    Limit limit_;
    qint64 maximum_;
};

// The fetch list as the grid shows it: the six columns in statement order, titled by their names, one
// line per row in server order. A million rows are held compactly in one buffer with offsets rather
// than a QVariant per cell; cells are decoded only when a view asks for them. A list holds few targets, so
// each distinct (Verb, LocalFileOrDir) pair is kept once and a row names it by number.
class FetchList final : public QAbstractTableModel {
    Q_OBJECT

public:
    // Rows gathered aside while a list is read, shown in one go once it is whole.
    class Rows {
    public:
        explicit Rows(QStringList columnNames);
        // One row as the statement delivers it: integers in columns 0, 4 and 5, text in 1 to 3.
        void append(std::span<const mariadb::Cell> cells);

    private:
        friend class FetchList;
        // A row whose pair is not in the table keeps it in its own text, before the remote file.
        static constexpr std::uint16_t pairInText = 0xffff;
        struct Record {
            std::int32_t numbers[3];  // ApplicationId, FileVersion, FileSize
            std::uint32_t textOffset; // where the row's length-prefixed texts start in text
            std::uint16_t pair;       // its (Verb, LocalFileOrDir) in pairs, or pairInText
        };
        QStringList columnNames_;
        QList<Record> records_; // QList and QByteArray grow in place (realloc) without a second copy
        QByteArray text_;
        // Each pair as two length-prefixed texts; looked up by those bytes while rows are gathered.
        struct TextHash : std::hash<std::string_view> {
            using is_transparent = void; // found by a view of the bytes, no string made
        };
        std::vector<std::string> pairs_;
        std::unordered_map<std::string, std::uint16_t, TextHash, std::equal_to<>> pairNumbers_;
        std::string scratch_;
        std::vector<std::uint64_t> nullCells_; // row * 6 + column, ascending
    };

    explicit FetchList(QObject* parent = nullptr);

    // Holds no result: no rows and no columns, as before the first read.
    void clear();
    void show(Rows rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Rows rows_;
    bool holdsResult_ = false;
};
