#pragma once

#include "tests/support/LoopbackListener.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

// A loopback relay to a MariaDB server that answers as MySQL 8.0 does where the two differ: it greets as
// MySQL 8.0.36 (no MariaDB capabilities), and refuses with MySQL's own error what MySQL lacks: the
// information_schema tables of variables and status (1109), variables only MariaDB has (1193) and MariaDB's
// own syntax (1064), as a statement or a prepared one. Everything else is forwarded as it is. Each
// connection runs on a thread of its own; refused statements are kept, and appended to a log file if one
// is given.
class MySqlProxy {
public:
    // What the proxy answers instead of forwarding.
    struct Answer {
        unsigned code;
        QByteArray sqlState;
        QByteArray message;
    };
    // MySQL 8.0's answer to a statement it cannot run, or nothing when it would run it.
    static std::optional<Answer> mysql80Answer(const QByteArray& statement);

    explicit MySqlProxy(int serverPort, QString refusalLog = {});
    MySqlProxy(const MySqlProxy&) = delete;
    MySqlProxy& operator=(const MySqlProxy&) = delete;

    // One proxy per server port for the whole process, logging to refusalLog.
    static MySqlProxy& inFrontOf(int serverPort, const QString& refusalLog);

    int port() const { return listener_.port(); }
    // Statements (COM_QUERY and COM_STMT_PREPARE) in the order received, one list per connection.
    std::vector<QList<QByteArray>> statements() const;
    QList<QByteArray> refused() const;
    // Statements matching this text (case-insensitive) are also refused, with this answer.
    void alsoRefuse(QByteArray text, Answer answer);

private:
    LoopbackListener::Session accept(int client);
    void relay(int client, std::size_t connection);
    // The statement's answer: an extra rule, MySQL 8.0's, or nothing.
    std::optional<Answer> answerTo(const QByteArray& statement);

    int serverPort_;
    QString refusalLog_;
    mutable std::mutex mutex_; // guards what follows
    std::vector<QList<QByteArray>> statements_;
    QList<QByteArray> refused_;
    std::vector<std::pair<QByteArray, Answer>> extraRules_;
    LoopbackListener listener_; // last: its sessions use all of the above until it goes
};
