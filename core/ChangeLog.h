#pragma once

#include "core/Journal.h"
#include "store/ChangeRow.h"
#include "store/ConnectionSettings.h"

#include <QString>

#include <vector>

// The team's change log on the game server: every change by anyone, recorded in the change's own transaction.
// What the tool writes there and reads back, in the journal's terms.

// A new change's id: 128 random bits as 32 hexadecimal digits.
QString newChangeId();

// Who made a change, when, from where and what, for the operator: "ana en ops1 (línea de comandos, cuenta
// vkop@%), 2026-12-15 10:08:43 UTC: "Graphics_1205.xfs", VersionLimit 1204 → 1205 (cambio 3f…)".
QString describeChange(const JournalRecord& record);

// A name written so that every server reads it as exactly this name, whatever its sql_mode (ANSI_QUOTES,
// NO_BACKSLASH_ESCAPES…), and so that the mysql and mariadb clients pass it on whole: between backticks,
// a backtick doubled. Throws Error naming what (a database, an account) when the name cannot be written so:
// empty, or holding a control character or a backslash (which those clients take as an escape).
QString quotedName(const QString& name, const QString& what);

// What the database's administrator runs to set the log up for the configured database and account: the
// CREATE TABLE, the trigger by which the server sets each row's account, and the GRANT of SELECT and INSERT
// only. The tool never creates or alters the table itself.
// account: the account as the server names it (CURRENT_USER(), "user@host"); empty when the tool could not
// log in, and the GRANT then names the settings' user at any host ('%'). Throws Error for a database or
// account name that cannot be written safely (quotedName).
QString changeLogSetUpSql(const ConnectionSettings& settings, const QString& account = {});

// The newest change as the window's status bar says it: "Último cambio: ana en ops1, 2026-12-15 10:08 UTC:
// Graphics_1205.xfs, 1204 → 1205".
QString newestChangeText(const JournalRecord& record);

// The columns of a history listing, in order, for the command line's table and the window's alike: when,
// who, with which account, on which server, from where, what, how it ended, the limit's move, its id and
// the message. Titles and values are the operator's words; the JSON of history keeps the journal's keys.
struct HistoryColumn {
    QString title;
    QString (*value)(const JournalRecord& record);
    // A terminal's table may cut it, with "…", to fit its width; the others are shown whole.
    bool mayBeCut = false;
    // The server's column: a listing of one server's changes may leave it out.
    bool namesServer = false;
};
const std::vector<HistoryColumn>& historyColumns();
