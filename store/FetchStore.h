#pragma once

#include "store/ConnectionSettings.h"
#include "store/DatabaseConnection.h"
#include "store/FetchEntry.h"
#include "store/StatementSlot.h"

#include <cstdint>
#include <optional>

class QAbstractItemModel;

// The tool's only link to the game server: one connection and two statement slots. Every operation
// connects first when needed and throws Error (DatabaseError) on failure; it never shows anything itself.
class FetchStore {
public:
    explicit FetchStore(const ConnectionSettings& settings);

    void connect();
    // The limit of the given application, or nothing when it has no row.
    std::optional<std::int32_t> readVersionLimit(std::int32_t applicationId);
    // Leaves the list open in fetchList().
    void listFetchEntries();
    void insertFetchEntry(const FetchEntry& entry);
    // Returns the rows matched: 0 when the application has no row.
    int updateVersionLimit(std::int32_t applicationId, std::int32_t versionLimit);

    // Statements between begin and commit take effect together; an uncommitted transaction rolls back
    // when it goes out of scope.
    class Transaction {
    public:
        explicit Transaction(FetchStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        FetchStore& store_;
        bool finished_ = false;
    };

    // What slot ZQuery2 holds: the fetch list after listFetchEntries(), empty otherwise.
    QAbstractItemModel& fetchList() { return ZQuery2.result(); }
    bool isConnected() const { return ZConnection1.isOpen() && !connectionLost_; }

private:
    template <typename Operation> decltype(auto) guarded(Operation&& operation);

    DatabaseConnection ZConnection1;
    StatementSlot ZQuery1;
    StatementSlot ZQuery2;
    bool connectionLost_ = false;
};
