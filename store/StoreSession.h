#pragma once

#include "store/DatabaseError.h"
#include "store/MariaDb.h"
#include "store/ServerList.h"
#include "store/Statements.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The statements of Statements prepared on one session, each the first time it is asked for there, and gone
// with the session. Each is known by its description, which lives as long as the program (Statements) or as
// the store (its Statements::ChangeLog): there is no list of them to keep in step.
class StatementCache {
public:
    mariadb::PreparedStatement& prepared(mariadb::Session& session, const Statements::Prepared& statement);
    void prepared(mariadb::Session& session, const Statements::Prepared&& statement) = delete;
    void clear() noexcept { statements_.clear(); }

private:
    std::vector<std::pair<const Statements::Prepared*, std::unique_ptr<mariadb::PreparedStatement>>>
        statements_;
};

// The store's one session: opened on the first usable server of the list when an operation needs it, and
// dropped when the server lost it, so that the next operation starts again from the top of the list. A
// statement of a transaction never carries on in a new session.
class StoreSession {
public:
    explicit StoreSession(ServerList& servers);
    ~StoreSession();
    StoreSession(const StoreSession&) = delete;
    StoreSession& operator=(const StoreSession&) = delete;

    // Done before every operation (the list's read under way ends first).
    void doFirst(std::function<void()> first) { first_ = std::move(first); }
    // Told when the session goes: what was proven or held on it goes with it.
    void whenClosed(std::function<void()> closed) { whenClosed_.push_back(std::move(closed)); }

    // A live session, the one open when a ping (on a cluster node, its state) finds it there, a new one
    // otherwise. Nothing that was sent is ever sent again.
    void connect();
    void close();
    bool isOpen() const { return session_ != nullptr; }
    mariadb::Session& session() { return *session_; }
    bool galera() const { return galera_; }
    const QString& identity() const { return identity_; }
    // A lost session (and a cluster node that left the primary component) is not used again.
    static bool lost(const DatabaseError& error);

    // Runs operation on the session, opening one first when there is none.
    template <typename Operation> decltype(auto) guarded(Operation&& operation)
    {
        if (first_)
            first_();
        if (!session_)
            reopen();
        try {
            return operation();
        } catch (const DatabaseError& error) {
            if (lost(error))
                close();
            throw;
        }
    }
    mariadb::PreparedStatement& prepared(const Statements::Prepared& statement)
    {
        return statements_.prepared(*session_, statement);
    }
    void prepared(const Statements::Prepared&& statement) = delete;
    // Throws WriteWarningError when the last statement left a warning: the server stored something else than
    // what was sent.
    void throwOnWarnings();

    void begin();
    void commit();
    // False when the server says some changes could not be undone (tables without transactions keep what
    // was written); false at once without a session.
    bool rollback();
    void transactionOver() { transactionOpen_ = false; }

private:
    void reopen();
    void open();

    ServerList& servers_;
    std::function<void()> first_;
    std::vector<std::function<void()>> whenClosed_;
    bool galera_ = false;
    QString identity_; // of the session's server
    bool transactionOpen_ = false;
    std::unique_ptr<mariadb::Session> session_;
    // Declared after the session they belong to, so they go before it.
    StatementCache statements_;
};
