#include "core/change/ChangeContext.h"

#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/Texts.h"
#include "platform/Platform.h"
#include "store/DatabaseError.h"

ChangeOrigin ChangeContext::origin() const
{
    return {platform::currentLogin(),  machineName(),          frontEnd,
            store.serverDescription(), store.serverIdentity(), store.user()};
}

void ChangeContext::writeJournal(const JournalRecord& record, QStringList& problems) const
{
    const Journal::Appended appended = journal.append(record);
    if (!appended.failure.isEmpty())
        problems << Texts::journalNotWritten.arg(journal.path(), appended.failure);
    if (appended.repairedTail)
        problems << Texts::journalTailRepaired.arg(journal.path());
}

ListReading ChangeContext::readList(const std::vector<FetchEntry>& counted) const
{
    ListReading reading(applicationId, counted);
    store.streamFetchEntries([](const QStringList&) {},
                             [&](std::span<const mariadb::Cell> row) { reading.add(row); });
    return reading;
}

QString ChangeContext::hint(const std::exception& error) const
{
    return hintFor(error, store.lastServer().display(), store.database(), store.passwordPlace());
}

void ChangeContext::lockChanges(std::optional<FetchStore::ChangeLock>& lock) const
{
    try {
        lock.emplace(store);
    } catch (const ChangeLockBusyError& busy) {
        throw Error(Texts::changeLockBusy.arg(store.serverDescription(), QString::number(busy.seconds())));
    }
}
