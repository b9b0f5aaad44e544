#include "cli/CliTexts.h"
#include "cli/CommandLine.h"
#include "core/ChangeLog.h"
#include "core/ErrorText.h"
#include "core/Keyring.h"
#include "core/Texts.h"
#include "store/Error.h"
#include "store/FetchStore.h"

int runLogTable(const Invocation& /*invocation: --sql is its only form*/, const ConnectionSettings& settings,
                FetchStore* store, const Output& output)
{
    // The GRANT names the account as the server does when the tool can log in; otherwise the settings' user
    // at any host, said on standard error.
    QString account;
    QString server = keyringKey(settings);
    QString unknownWhy = Texts::logTableNoPassword;
    if (store) {
        server = store->serverDescription();
        try {
            store->connect();
            account = store->sessionFacts().account;
        } catch (const std::exception& error) {
            unknownWhy = describe(error);
        }
    }
    QString sql;
    QString guessed;
    try {
        sql = changeLogSetUpSql(settings, account);
        guessed = quotedName(settings.user, Texts::logTableAccount) + QStringLiteral("@`%`");
    } catch (const Error& error) {
        output.error(Texts::usageError.arg(error.message()));
        return ExitCode::badUsage;
    }
    if (account.isEmpty())
        output.error(Texts::logTableAccountGuessed.arg(server, unknownWhy, guessed));
    output.data(sql.toUtf8());
    return output.finish(ExitCode::done);
}
