#include "store/StoreSession.h"

#include "store/Logging.h"

#include <mysqld_error.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

mariadb::PreparedStatement& StatementCache::prepared(mariadb::Session& session,
                                                     const Statements::Prepared& statement)
{
    const auto held = std::find_if(statements_.begin(), statements_.end(),
                                   [&](const auto& prepared) { return prepared.first == &statement; });
    if (held != statements_.end())
        return *held->second;
    statements_.emplace_back(&statement, std::make_unique<mariadb::PreparedStatement>(
                                             session, statement.text, statement.integerColumns));
    return *statements_.back().second;
}

StoreSession::StoreSession(ServerList& servers)
    : servers_(servers)
{}

StoreSession::~StoreSession() = default;

bool StoreSession::lost(const DatabaseError& error)
{
    // A cluster node that left the primary component refuses every statement: the next command starts
    // again from the top of the list.
    return error.connectionLost() || error.code() == ER_UNKNOWN_COM_ERROR;
}

void StoreSession::reopen()
{
    // A transaction ends with its session: its statements never carry on in a new one.
    if (transactionOpen_)
        throw std::logic_error("a statement of a transaction whose session was lost");
    open();
}

void StoreSession::open()
{
    servers_.open([this](std::unique_ptr<mariadb::Session> session, const ServerState& state) {
        session_ = std::move(session);
        galera_ = state.galera;
        identity_ = state.identity;
    });
}

void StoreSession::connect()
{
    if (first_)
        first_();
    if (session_) {
        const auto started = std::chrono::steady_clock::now();
        std::optional<DatabaseError> failure;
        try {
            // A cluster node can answer a ping while outside the primary component: it is asked instead.
            if (galera_ ? !servers_.refusalOf(servers_.server(), servers_.stateOf(*session_))
                        : session_->alive())
                return;
        } catch (const DatabaseError& error) {
            failure = error;
        }
        if (!failure && !galera_)
            failure.emplace(mysql_errno(session_->handle()),
                            QString::fromUtf8(mysql_error(session_->handle())));
        qCDebug(storeLog).noquote() << "the session on" << servers_.server().display()
                                    << (failure ? "failed its check:" : "is no longer fit to use")
                                    << (failure ? failure->message() : QString());
        close();
        // A killed session fails its check at once. One that failed slowly met a server that stopped
        // answering, which would keep a new session waiting as long: this command ends here, and the next
        // one starts again from the top of the list.
        const auto waited = std::chrono::steady_clock::now() - started;
        const auto slow = std::chrono::milliseconds(500 * servers_.settings().readTimeoutSeconds);
        if (failure && (transactionOpen_ || waited >= slow))
            throw *failure;
    }
    open();
}

void StoreSession::close()
{
    if (session_)
        qCDebug(storeLog).noquote() << "drops the session on" << servers_.server().display();
    statements_.clear();
    session_.reset();
    servers_.closed();
    galera_ = false;
    identity_.clear();
    for (const std::function<void()>& closed : whenClosed_)
        closed();
}

void StoreSession::throwOnWarnings()
{
    if (session_->warningCount() == 0)
        return;
    const std::vector<mariadb::Session::Warning> warnings = session_->warnings();
    if (warnings.empty())
        throw WriteWarningError(0, QString());
    throw WriteWarningError(warnings.front().code, warnings.front().message);
}

void StoreSession::begin()
{
    guarded([&] { session_->execute(QByteArrayLiteral("START TRANSACTION")); });
    transactionOpen_ = true;
}

void StoreSession::commit()
{
    guarded([&] { session_->execute(QByteArrayLiteral("COMMIT")); });
}

bool StoreSession::rollback()
{
    if (!session_)
        return false;
    return guarded([&] {
        session_->execute(QByteArrayLiteral("ROLLBACK"));
        if (session_->warningCount() == 0)
            return true;
        const auto warnings = session_->warnings();
        return std::none_of(warnings.begin(), warnings.end(), [](const mariadb::Session::Warning& warning) {
            return warning.code == ER_WARNING_NOT_COMPLETE_ROLLBACK;
        });
    });
}
