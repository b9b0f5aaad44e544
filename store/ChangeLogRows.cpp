#include "store/ChangeLogRows.h"

#include "store/ChangeLogColumns.h"

#include <QTimeZone>

namespace {

// What a change's row binds to a column's marker; the server sets the columns that have none.
mariadb::BoundValue boundValue(const ChangeRow& row, ChangeLogColumns::Column column)
{
    using namespace ChangeLogColumns;
    switch (column) {
    case ChangeId:
        return row.changeId;
    case ChangedAt:
    case DbAccount:
        break;
    case Operator:
        return row.operatorName;
    case Machine:
        return row.machine;
    case FrontEnd:
        return row.frontEnd;
    case Action:
        return row.action;
    case Entries:
        return row.entries;
    case LimitBefore:
        return row.limitBefore ? QString::number(*row.limitBefore) : QString();
    case LimitAfter:
        return row.limitAfter;
    case Undoes:
        return row.undoes;
    // Beyond 32 bits: as decimal text, which the server takes for its BIGINT columns.
    case ListCount:
        return QString::number(row.listAfter.count);
    case ListDigest:
        return QString::number(row.listAfter.digest);
    case Outcome:
        return row.outcome;
    }
    return QString();
}

} // namespace

ChangeLogRows::ChangeLogRows(StoreSession& session, const QString& name)
    : session_(session)
    , name_(name)
    , statements_(name)
{
    session_.whenClosed([this] { insertAllowed_ = false; });
}

void ChangeLogRows::checkInsert()
{
    if (insertAllowed_)
        return;
    session_.guarded([&] { session_.prepared(statements_.insertAllowed).execute(); });
    insertAllowed_ = true;
}

void ChangeLogRows::insertLogRow(const ChangeRow& row)
{
    session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(statements_.insert);
        for (const ChangeLogColumns::Description& column : ChangeLogColumns::all)
            if (column.parameter)
                statement.bind(QString::fromLatin1(column.parameter), boundValue(row, column.column));
        statement.execute();
        session_.throwOnWarnings();
    });
}

std::optional<ChangeRow> ChangeLogRows::readLogRow(const QString& changeId)
{
    return oneRow(statements_.byId, changeId);
}

std::optional<ChangeRow> ChangeLogRows::newestStandingChange()
{
    return oneRow(statements_.newestStanding, std::nullopt);
}

std::optional<ChangeRow> ChangeLogRows::standingChangeAfter(const QString& changeId)
{
    return oneRow(statements_.standingAfter, changeId);
}

std::vector<ChangeRow> ChangeLogRows::undosOf(const QString& changeId)
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement = session_.prepared(statements_.undosOf);
        statement.bind(u"ChangeId", changeId);
        statement.execute();
        return rowsOf(statement);
    });
}

std::vector<ChangeRow> ChangeLogRows::readLogRows(std::optional<int> count)
{
    return session_.guarded([&] {
        mariadb::PreparedStatement& statement =
            session_.prepared(count ? statements_.newest : statements_.all);
        if (count)
            statement.bind(u"Count", *count);
        statement.execute();
        return rowsOf(statement);
    });
}

std::optional<ChangeRow> ChangeLogRows::oneRow(const Statements::Prepared& read,
                                               const std::optional<QString>& changeId)
{
    return session_.guarded([&]() -> std::optional<ChangeRow> {
        mariadb::PreparedStatement& statement = session_.prepared(read);
        if (changeId)
            statement.bind(u"ChangeId", *changeId);
        statement.execute();
        std::vector<ChangeRow> rows = rowsOf(statement);
        if (rows.empty())
            return std::nullopt;
        return rows.front();
    });
}

std::vector<ChangeRow> ChangeLogRows::rowsOf(mariadb::PreparedStatement& statement)
{
    std::vector<ChangeRow> rows;
    statement.forEachRow([&](std::span<const mariadb::Cell> cells) {
        using namespace ChangeLogColumns;
        using mariadb::textOf;
        ChangeRow row;
        row.changeId = textOf(cells[ChangeId]);
        // Milliseconds are what the column keeps; the server writes microseconds.
        row.time = QDateTime::fromString(textOf(cells[ChangedAt]).left(23),
                                         QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        row.time.setTimeZone(QTimeZone::utc());
        row.account = textOf(cells[DbAccount]);
        row.operatorName = textOf(cells[Operator]);
        row.machine = textOf(cells[Machine]);
        row.frontEnd = textOf(cells[FrontEnd]);
        row.action = textOf(cells[Action]);
        row.entries = textOf(cells[Entries]);
        if (!cells[LimitBefore].isNull)
            row.limitBefore = cells[LimitBefore].number;
        row.limitAfter = cells[LimitAfter].number;
        row.undoes = textOf(cells[Undoes]);
        row.listAfter = {textOf(cells[ListCount]).toLongLong(), textOf(cells[ListDigest]).toLongLong()};
        row.outcome = textOf(cells[Outcome]);
        rows.push_back(row);
    });
    return rows;
}
