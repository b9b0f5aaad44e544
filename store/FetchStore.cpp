#include "store/FetchStore.h"

#include "store/Statements.h"
#include "store/StoreErrors.h"

#include <QSqlError>
#include <QSqlRecord>

namespace {

// A null QString would be bound as SQL NULL; an empty field is empty text.
QString text(const QString& value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

FetchStore::FetchStore(const ConnectionSettings& settings)
    : ZConnection1(settings)
{}

template <typename Operation> decltype(auto) FetchStore::guarded(Operation&& operation)
{
    try {
        connect();
        return operation();
    } catch (const DatabaseError& error) {
        if (error.connectionLost())
            connectionLost_ = true;
        throw;
    }
}

void FetchStore::connect()
{
    if (connectionLost_) {
        // Results of a dead session are not worth showing; a new session starts clean.
        ZQuery1.closeResult();
        ZQuery2.closeResult();
        ZConnection1.close();
        connectionLost_ = false;
    }
    ZConnection1.open();
}

std::optional<std::int32_t> FetchStore::readVersionLimit(std::int32_t applicationId)
{
    ZQuery1.setStatement(Statements::readVersionLimit);
    ZQuery1.bindValue(QStringLiteral(":ApplicationId"), applicationId);
    return guarded([&]() -> std::optional<std::int32_t> {
        ZQuery1.open(ZConnection1.database());
        const QSqlQueryModel& result = ZQuery1.result();
        if (result.rowCount() == 0)
            return std::nullopt;
        return result.record(0).value(QStringLiteral("VersionLimit")).toInt();
    });
}

void FetchStore::listFetchEntries()
{
    ZQuery2.setStatement(Statements::listFetchEntries);
    guarded([&] { ZQuery2.open(ZConnection1.database()); });
}

void FetchStore::insertFetchEntry(const FetchEntry& entry)
{
    ZQuery1.setStatement(Statements::insertFetchEntry);
    ZQuery1.bindValue(QStringLiteral(":ApplicationId"), entry.applicationId);
    ZQuery1.bindValue(QStringLiteral(":Verb"), text(entry.verb));
    ZQuery1.bindValue(QStringLiteral(":LocalFileOrDir"), text(entry.localFileOrDir));
    ZQuery1.bindValue(QStringLiteral(":RemoteFile"), text(entry.remoteFile));
    ZQuery1.bindValue(QStringLiteral(":FileVersion"), entry.fileVersion);
    ZQuery1.bindValue(QStringLiteral(":FileSize"), entry.fileSize);
    guarded([&] { ZQuery1.execute(ZConnection1.database()); });
}

int FetchStore::updateVersionLimit(std::int32_t applicationId, std::int32_t versionLimit)
{
    ZQuery2.setStatement(Statements::updateVersionLimit);
    ZQuery2.bindValue(QStringLiteral(":VersionLimit"), versionLimit);
    ZQuery2.bindValue(QStringLiteral(":ApplicationId"), applicationId);
    return guarded([&] { return ZQuery2.execute(ZConnection1.database()); });
}

FetchStore::Transaction::Transaction(FetchStore& store)
    : store_(store)
{
    store_.guarded([&] {
        QSqlDatabase database = store_.ZConnection1.database();
        if (!database.transaction())
            throw DatabaseError(database.lastError());
    });
}

FetchStore::Transaction::~Transaction()
{
    // On a lost session the server has already discarded the transaction; nothing to undo here.
    if (!finished_ && !store_.connectionLost_)
        store_.ZConnection1.database().rollback();
}

void FetchStore::Transaction::commit()
{
    try {
        QSqlDatabase database = store_.ZConnection1.database();
        if (!database.commit())
            throw DatabaseError(database.lastError());
        finished_ = true;
    } catch (const DatabaseError& error) {
        if (error.connectionLost())
            store_.connectionLost_ = true;
        throw;
    }
}
