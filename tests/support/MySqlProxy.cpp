/*
 * Stands between a client and a MariaDB server and makes the server look like MySQL 8.0. relay()
 * rewrites the greeting, then cuts the client's stream into packets, while the server's later
 * bytes pass through unparsed. Each statement is recorded and put to answerTo(), which tries the
 * test's extra rules first and mysql80Answer() second. A refused statement gets an error packet
 * made here and never reaches the server. Sessions run on their own threads, so the recorded
 * statements, refusals and extra rules are guarded by mutex_.
 */
#include "tests/support/MySqlProxy.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <map>
#include <memory>

namespace {

constexpr int pollIntervalMs = 50;
// The two commands whose payload is this byte followed by SQL text. Other commands, such as
// executing a statement already prepared, are forwarded without a look at their content.
constexpr char comQuery = 0x03;
constexpr char comStmtPrepare = 0x16;
constexpr quint16 clientLongPassword = 0x1; // also MariaDB's "a MySQL peer": no extended capabilities
constexpr quint16 clientCompress = 0x20;    // the relay reads packets: neither compression nor TLS
constexpr quint16 clientSsl = 0x800;

bool sendAll(int socket, const QByteArray& data)
{
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t sent = ::send(socket, next, static_cast<size_t>(left), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        next += sent;
        left -= sent;
    }
    return true;
}

QByteArray packet(quint8 sequence, const QByteArray& payload)
{
    QByteArray header(4, '\0');
    // The length takes three bytes, but four are written; the next line replaces the fourth with
    // the sequence number. A payload of 300 bytes with sequence 1 gets the header 2C 01 00 01. The
    // payload must stay below 16 MiB for its length to fit.
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), header.data());
    header[3] = static_cast<char>(sequence);
    return header + payload;
}

// The first whole packet of buffer, taken out of it; empty while it has not all arrived.
QByteArray takePacket(QByteArray& buffer)
{
    if (buffer.size() < 4)
        return {};
    // Reads the whole header as one number and masks off the sequence number in its top byte,
    // which is why four bytes must be there first. The returned packet keeps its header, so even
    // one with an empty payload differs from the empty "not yet" result.
    const qsizetype length = qFromLittleEndian<quint32>(buffer.constData()) & 0xffffff;
    if (buffer.size() < 4 + length)
        return {};
    QByteArray whole = buffer.left(4 + length);
    buffer.remove(0, 4 + length);
    return whole;
}

// MariaDB's greeting as MySQL 8.0's: its version, and no MariaDB capability (the last four of the ten
// reserved bytes hold them while CLIENT_LONG_PASSWORD is clear).
QByteArray asMySqlGreeting(const QByteArray& greeting)
{
    QByteArray payload = greeting.mid(4);
    // The search starts at 1 to skip the protocol byte; the version is the text up to the next
    // zero byte.
    const qsizetype versionEnd = payload.indexOf('\0', 1);
    if (payload.isEmpty() || payload[0] != '\x0a' || versionEnd < 0)
        return greeting; // an error packet: as it is
    // The kept tail starts at the version's terminating zero, so the new version is terminated
    // too.
    payload = QByteArray(1, '\x0a') + QByteArrayLiteral("8.0.36") + payload.mid(versionEnd);
    // Offsets into the rewritten payload: protocol byte, the six characters of "8.0.36", its zero,
    // connection id, first eight scramble bytes and a filler put the lower capabilities at 21.
    // Those two bytes, character set, status, upper capabilities and scramble length put the
    // reserved bytes at 29, so at least 39 bytes are needed. Another version string of a different
    // length would change the 6.
    const qsizetype capabilities = 1 + 6 + 1 + 4 + 8 + 1;
    const qsizetype reserved = capabilities + 2 + 1 + 2 + 2 + 1;
    if (payload.size() < reserved + 10)
        return greeting;
    auto lower = qFromLittleEndian<quint16>(payload.constData() + capabilities);
    // A client may use only what the greeting offers, so clearing both bits keeps the rest of the
    // connection readable here. For example, 0xFFFE becomes 0xF7DF.
    lower = static_cast<quint16>((lower | clientLongPassword) & ~(clientCompress | clientSsl));
    qToLittleEndian<quint16>(lower, payload.data() + capabilities);
    payload.replace(reserved, 10, QByteArray(10, '\0'));
    // Built anew because the version's length may have changed; the sequence number has to stay
    // the server's.
    return packet(static_cast<quint8>(greeting[3]), payload);
}

QByteArray errorPacket(const MySqlProxy::Answer& answer)
{
    // The layout is 0xFF, the code in two bytes with the low one first, '#', the five-character
    // state and the message. Code 1064 is 0x0428 and goes out as 28 04. The sequence is 1 because
    // the command being answered carried 0.
    QByteArray payload(3, '\0');
    payload[0] = '\xff';
    qToLittleEndian<quint16>(static_cast<quint16>(answer.code), payload.data() + 1);
    payload += '#' + answer.sqlState + answer.message;
    return packet(1, payload);
}

// The statement without string literals and comments: a name in quotes ('wsrep_on') is no variable.
QString withoutLiterals(const QByteArray& statement)
{
    const QString text = QString::fromUtf8(statement);
    QString kept;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            // A backslash hides the character after it and a doubled quote stands for one quote
            // inside the literal, so neither ends it: 'it''s' is read as one literal. A literal
            // left open swallows the rest of the text.
            for (++at; at < text.size(); ++at) {
                if (text[at] == u'\\')
                    ++at;
                else if (text[at] == c && at + 1 < text.size() && text[at + 1] == c)
                    ++at;
                else if (text[at] == c)
                    break;
            }
            // An empty literal stays behind so that the statement keeps its shape for the
            // patterns.
            kept += QStringLiteral("''");
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), at + 2);
            // Stops on the closing slash, and the loop's own increment then steps past it. Without
            // an end mark, the rest of the statement counts as comment.
            at = end < 0 ? text.size() : end + 1;
            kept += u' ';
        } else if (c == u'#' || (c == u'-' && next == u'-')) {
            const qsizetype end = text.indexOf(u'\n', at);
            at = end < 0 ? text.size() : end;
            kept += u' ';
        } else {
            kept += c;
        }
    }
    return kept;
}

QRegularExpression pattern(const char* text)
{
    return QRegularExpression(QString::fromLatin1(text), QRegularExpression::CaseInsensitiveOption);
}

// Syntax only MariaDB parses.
const std::array syntaxOnlyMariaDbHas{
    pattern(R"(\bRETURNING\b)"),
    pattern(R"(\b(?:NEXTVAL|LASTVAL|SETVAL)\s*\()"),
    pattern(R"(\b(?:NEXT|PREVIOUS)\s+VALUE\s+FOR\b)"),
    pattern(R"(\bCREATE\s+(?:OR\s+REPLACE\s+)?(?:TEMPORARY\s+)?SEQUENCE\b)"),
    pattern(R"(\bCREATE\s+OR\s+REPLACE\s+(?!(?:ALGORITHM|DEFINER|SQL\s+SECURITY|VIEW|SPATIAL)\b))"),
    pattern(R"(\bEXECUTE\s+IMMEDIATE\b)"),
    pattern(R"(^\s*SET\s+STATEMENT\b)"),
    pattern(R"(\bFOR\s+SYSTEM_TIME\b)"),
    pattern(R"(\bWITH\s+SYSTEM\s+VERSIONING\b)"),
    pattern(R"(\bLIMIT\s+ROWS\s+EXAMINED\b)"),
    pattern(R"(\b(?:FOR\s+UPDATE|LOCK\s+IN\s+SHARE\s+MODE)\s+WAIT\s+\d)"),
    pattern(R"(\bBEGIN\s+NOT\s+ATOMIC\b)"),
    pattern(R"(\bSHOW\s+(?:EXPLAIN|ALL\s+SLAVES)\b)"),
    pattern(R"(\bKILL\s+(?:HARD|SOFT|QUERY\s+ID|USER)\b)"),
    pattern(R"(\bOFFSET\s+\d+\s+ROWS?\b)"),
    pattern(R"(\bFETCH\s+(?:FIRST|NEXT)\b)"),
    pattern(R"(^\s*VALUES\s*\()"),
    pattern(R"(\b(?:ADD|CHANGE|MODIFY)\s+(?:COLUMN\s+)?IF\s+NOT\s+EXISTS\b)"),
    pattern(R"(\bDROP\s+(?:COLUMN|INDEX|KEY)\s+IF\s+EXISTS\b)"),
};

// Group 1 is the bare table name, which mysql80Answer() puts into its error.
const QRegularExpression informationSchemaVariables =
    pattern(R"(\binformation_schema\s*\.\s*`?((?:GLOBAL|SESSION)_(?:VARIABLES|STATUS))\b)");
// Group 1 is the name without scope or backtick: @@session.wsrep_on gives wsrep_on. A user
// variable, with a single @, does not match.
const QRegularExpression systemVariable =
    pattern(R"(@@(?:(?:GLOBAL|SESSION|LOCAL)\s*\.\s*)?`?([A-Za-z_][A-Za-z0-9_]*))");
// An assignment of a SET statement: the first after SET, or one after a comma.
const QRegularExpression setStatement = pattern(R"(^\s*SET\s)");
// On "SET SESSION old_mode = '', userstat := 1" successive matches capture old_mode and userstat.
const QRegularExpression assignment = pattern(
    R"((?:^\s*SET\s+|,\s*)(?:(?:GLOBAL|SESSION|LOCAL|PERSIST|PERSIST_ONLY)\s+)?`?([A-Za-z_][A-Za-z0-9_]*)`?\s*:?=)");

// Variables MariaDB has and MySQL 8.0 does not: MariaDB's own, and those MySQL 8.0 removed.
bool mysqlLacks(const QString& variable)
{
    // Entries here and in names must be lower case, since the variable is lowered before the
    // lookup. There is no plain gtid_ prefix because MySQL has variables such as gtid_mode and
    // gtid_next itself.
    static const QStringList prefixes{
        QStringLiteral("wsrep_"),
        QStringLiteral("aria_"),
        QStringLiteral("query_cache_"),
        QStringLiteral("gtid_binlog_"),
        QStringLiteral("gtid_slave_"),
        QStringLiteral("deadlock_search_depth_"),
        QStringLiteral("deadlock_timeout_"),
        QStringLiteral("system_versioning_"),
        QStringLiteral("histogram_"),
    };
    static const QSet<QString> names{
        QStringLiteral("max_statement_time"),
        QStringLiteral("in_transaction"),
        QStringLiteral("enforce_storage_engine"),
        QStringLiteral("idle_transaction_timeout"),
        QStringLiteral("idle_readonly_transaction_timeout"),
        QStringLiteral("idle_write_transaction_timeout"),
        QStringLiteral("gtid_current_pos"),
        QStringLiteral("gtid_strict_mode"),
        QStringLiteral("gtid_domain_id"),
        QStringLiteral("gtid_seq_no"),
        QStringLiteral("gtid_ignore_duplicates"),
        QStringLiteral("default_regex_flags"),
        QStringLiteral("expensive_subquery_limit"),
        QStringLiteral("join_cache_level"),
        QStringLiteral("mrr_buffer_size"),
        QStringLiteral("progress_report_time"),
        QStringLiteral("rowid_merge_buff_size"),
        QStringLiteral("use_stat_tables"),
        QStringLiteral("check_constraint_checks"),
        QStringLiteral("alter_algorithm"),
        QStringLiteral("userstat"),
        QStringLiteral("old_mode"),
        QStringLiteral("sql_if_exists"),
        QStringLiteral("tx_isolation"),
        QStringLiteral("tx_read_only"),
        QStringLiteral("storage_engine"),
        QStringLiteral("old_passwords"),
        QStringLiteral("have_query_cache"),
    };
    const QString name = variable.toLower();
    return names.contains(name) ||
           std::any_of(prefixes.cbegin(), prefixes.cend(),
                       [&](const QString& prefix) { return name.startsWith(prefix); });
}

std::optional<QString> unknownVariable(const QString& text)
{
    QRegularExpressionMatchIterator found = systemVariable.globalMatch(text);
    // The assignment pattern also fits ", name = value" in other statements, such as the column
    // list of an UPDATE, so it is applied only to text that begins with SET.
    if (setStatement.match(text).hasMatch()) {
        QRegularExpressionMatchIterator assigned = assignment.globalMatch(text);
        while (assigned.hasNext()) {
            const QString name = assigned.next().captured(1);
            if (mysqlLacks(name))
                return name;
        }
    }
    // Reads through @@ come after assignments: "SET old_mode = @@tx_isolation" reports old_mode.
    while (found.hasNext()) {
        const QString name = found.next().captured(1);
        if (mysqlLacks(name))
            return name;
    }
    return std::nullopt;
}

} // namespace

// Returns the error MySQL 8.0 would give, or nothing when no check matches and the statement may
// pass. Syntax is checked before names, as a server parses a statement before it resolves what it
// mentions: "SELECT @@old_mode OFFSET 5 ROWS" yields 1064, not 1193. The text quoted after "near"
// begins at the match, runs to 80 characters at most and comes from the stripped statement, so
// literals appear there as ''.
std::optional<MySqlProxy::Answer> MySqlProxy::mysql80Answer(const QByteArray& statement)
{
    const QString text = withoutLiterals(statement);
    for (const QRegularExpression& syntax : syntaxOnlyMariaDbHas) {
        const QRegularExpressionMatch match = syntax.match(text);
        if (match.hasMatch())
            return Answer{1064, "42000",
                          "You have an error in your SQL syntax; check the manual that corresponds to your "
                          "MySQL server version for the right syntax to use near '" +
                              text.mid(match.capturedStart()).left(80).toUtf8() + "' at line 1"};
    }
    if (const QRegularExpressionMatch table = informationSchemaVariables.match(text); table.hasMatch())
        return Answer{1109, "42S02",
                      "Unknown table '" + table.captured(1).toUpper().toUtf8() + "' in information_schema"};
    if (const std::optional<QString> variable = unknownVariable(text))
        return Answer{1193, "HY000", "Unknown system variable '" + variable->toLower().toUtf8() + "'"};
    return std::nullopt;
}

MySqlProxy::MySqlProxy(int serverPort, QString refusalLog)
    : serverPort_(serverPort)
    , refusalLog_(std::move(refusalLog))
    , listener_("the MySQL proxy", 16, [this](int client) { return accept(client); })
{}

MySqlProxy& MySqlProxy::inFrontOf(int serverPort, const QString& refusalLog)
{
    static std::mutex registryMutex;
    static std::map<int, std::unique_ptr<MySqlProxy>> proxies;
    // Held through construction, so two threads asking for the same port cannot both build a
    // proxy. The first caller's refusalLog stays in force; a later call for that port gets the
    // existing proxy and its argument is ignored. If construction throws, the entry stays null and
    // the next call tries again.
    const std::lock_guard lock(registryMutex);
    std::unique_ptr<MySqlProxy>& proxy = proxies[serverPort];
    if (!proxy)
        proxy = std::make_unique<MySqlProxy>(serverPort, refusalLog);
    return *proxy;
}

std::vector<QList<QByteArray>> MySqlProxy::statements() const
{
    // Returns a copy made under the lock, since sessions may append while the caller reads.
    const std::lock_guard lock(mutex_);
    return statements_;
}

QList<QByteArray> MySqlProxy::refused() const
{
    const std::lock_guard lock(mutex_);
    return refused_;
}

void MySqlProxy::alsoRefuse(QByteArray text, Answer answer)
{
    const std::lock_guard lock(mutex_);
    extraRules_.emplace_back(std::move(text), std::move(answer));
}

LoopbackListener::Session MySqlProxy::accept(int client)
{
    const std::lock_guard lock(mutex_);
    // Runs on the listener's thread, so the lists follow the order in which connections arrive.
    // The session keeps an index and not a reference, because a later connection can make the
    // vector move its elements. A connection that sends no statement leaves an empty list.
    statements_.emplace_back();
    const std::size_t connection = statements_.size() - 1;
    return [this, client, connection] { relay(client, connection); };
}

std::optional<MySqlProxy::Answer> MySqlProxy::answerTo(const QByteArray& statement)
{
    std::optional<Answer> answer;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [text, extra] : extraRules_) {
            // Rules match as substrings, whatever the case, and the earliest one added wins.
            if (!answer && statement.toLower().contains(text.toLower()))
                answer = extra;
        }
    }
    // Runs without the lock, so matching the patterns does not hold up other connections.
    if (!answer)
        answer = mysql80Answer(statement);
    if (!answer)
        return std::nullopt;
    // Covers the file as well, so entries from several sessions do not mix. An entry is the code
    // and message, then the statement indented on the next line. If the log cannot be opened, the
    // refusal is still kept in refused_.
    const std::lock_guard lock(mutex_);
    refused_ << statement;
    if (!refusalLog_.isEmpty()) {
        QFile log(refusalLog_);
        if (log.open(QIODevice::Append))
            log.write(QByteArray::number(answer->code) + ' ' + answer->message + "\n    " + statement + "\n");
    }
    return answer;
}

void MySqlProxy::relay(int client, std::size_t connection)
{
    const int server = LoopbackListener::connectTo(serverPort_);
    if (server < 0) {
        ::close(client);
        return;
    }
    std::array<pollfd, 2> ends{{{client, POLLIN, 0}, {server, POLLIN, 0}}};
    std::array<char, 65536> buffer{};
    QByteArray fromClient;
    QByteArray fromServer;
    bool greeted = false;
    bool open = true;
    while (open && !listener_.stopping()) {
        if (::poll(ends.data(), ends.size(), pollIntervalMs) <= 0)
            continue;
        if (ends[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t received = ::recv(server, buffer.data(), buffer.size(), 0);
            open = received > 0;
            if (open && greeted) {
                open = sendAll(client, QByteArray::fromRawData(buffer.data(), received));
            } else if (open) {
                fromServer.append(buffer.data(), received);
                // The greeting may arrive in pieces, and nothing goes to the client until it is
                // whole. Bytes that came in behind it are sent along unchanged.
                if (const QByteArray greeting = takePacket(fromServer); !greeting.isEmpty()) {
                    greeted = true;
                    open = sendAll(client, asMySqlGreeting(greeting) + fromServer);
                }
            }
        }
        if (open && (ends[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t received = ::recv(client, buffer.data(), buffer.size(), 0);
            open = received > 0;
            if (open)
                fromClient.append(buffer.data(), received);
            // One read can hold several packets or only part of one, so complete ones are handled
            // in order and the remainder waits in fromClient for the next read.
            for (QByteArray whole = takePacket(fromClient); open && !whole.isEmpty();
                 whole = takePacket(fromClient)) {
                // A command starts a new exchange (sequence 0); the login's packets never do.
                const bool statement =
                    whole.size() > 4 && whole[3] == 0 && (whole[4] == comQuery || whole[4] == comStmtPrepare);
                std::optional<Answer> answer;
                if (statement) {
                    // Skips the four header bytes and the command byte.
                    const QByteArray text = whole.mid(5);
                    {
                        const std::lock_guard lock(mutex_);
                        // Recorded before the verdict, so statements() lists refused statements
                        // too.
                        statements_[connection] << text;
                    }
                    answer = answerTo(text);
                }
                open = answer ? sendAll(client, errorPacket(*answer)) : sendAll(server, whole);
            }
        }
    }
    ::close(client);
    ::close(server);
}
