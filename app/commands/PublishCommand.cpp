#include "app/commands/PublishCommand.h"

#include "app/BusyCursor.h"
#include "app/TForm1.h"
#include "app/commands/CommandGuard.h"
#include "app/commands/ReadCommand.h"
#include "core/IntegerText.h"
#include "core/Texts.h"
#include "store/DatabaseError.h"

#include <QLineEdit>

namespace {

void commit(FetchStore::Transaction& transaction)
{
    try {
        transaction.commit();
    } catch (const DatabaseError& error) {
        // The server may or may not have committed before the session went away.
        if (error.connectionLost())
            throw Error(Texts::commitOutcomeUnknown.arg(error.message()));
        throw;
    }
}

} // namespace

void publishCommand(TForm1& form)
{
    bool published = false;
    runGuarded(form.messenger(), Texts::publishFailed, [&] {
        // Every field is converted before anything is written: a bad one leaves the server untouched.
        const FetchEntry entry{
            textToInt32(form.sEdit1->text()),
            form.sEdit2->text(),
            form.sEdit3->text(),
            form.filesxfs->text(),
            textToInt32(form.sEdit4->text()),
            textToInt32(form.FileSize->text()),
        };
        const std::int32_t versionLimit = textToInt32(form.sEdit5->text());

        const BusyCursor busy;
        FetchStore& store = form.store();
        FetchStore::Transaction transaction(store);
        store.insertFetchEntry(entry);
        if (store.updateVersionLimit(entry.applicationId, versionLimit) == 0)
            throw Error(Texts::noApplicationRow.arg(entry.applicationId));
        commit(transaction);
        published = true;
    });
    if (!published)
        return;
    form.messenger().show(Texts::inserted);
    form.messenger().show(Texts::limitUpdated);
    readCommand(form);
}
