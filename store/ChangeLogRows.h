#pragma once

#include "store/ChangeRow.h"
#include "store/Statements.h"
#include "store/StoreSession.h"

#include <optional>
#include <vector>

// The team's change log's rows (log_table): added, and read back by id, by standing and in the log's order,
// each column as ChangeLogColumns describes it.
class ChangeLogRows {
public:
    ChangeLogRows(StoreSession& session, const QString& name);

    const QString& name() const { return name_; }
    const Statements::ChangeLog& statements() const { return statements_; }

    // Throws, with the server's refusal, when this account may not add a row; nothing is written. Asked once
    // per session.
    void checkInsert();
    // Adds a change's row: in the transaction under way, or on its own. The server sets the time and the
    // account.
    void insertLogRow(const ChangeRow& row);
    // The row of one change, by its id.
    std::optional<ChangeRow> readLogRow(const QString& changeId);
    // The newest change that no undo has taken back (undos themselves are never one); the same among those
    // after a given change, in the log's order.
    std::optional<ChangeRow> newestStandingChange();
    std::optional<ChangeRow> standingChangeAfter(const QString& changeId);
    // The undos that name a change, oldest first.
    std::vector<ChangeRow> undosOf(const QString& changeId);
    // The newest rows first, at most count of them; every row, oldest first, without a count.
    std::vector<ChangeRow> readLogRows(std::optional<int> count);

private:
    std::optional<ChangeRow> oneRow(const Statements::Prepared& statement,
                                    const std::optional<QString>& changeId);
    static std::vector<ChangeRow> rowsOf(mariadb::PreparedStatement& statement);

    StoreSession& session_;
    QString name_;
    Statements::ChangeLog statements_;
    bool insertAllowed_ = false; // proven on this session
};
