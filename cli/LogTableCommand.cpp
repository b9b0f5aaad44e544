#include "cli/CommandLine.h"
#include "core/ChangeLog.h"

int runLogTable(const Invocation& /*invocation: --sql is its only form*/, const ConnectionSettings& settings,
                const Output& output)
{
    output.data(changeLogSetUpSql(settings).toUtf8());
    return output.finish(ExitCode::done);
}
