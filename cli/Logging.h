#pragma once

#include <QLoggingCategory>

// fetch.cli: the command run and how it ended. Debug messages are off
// unless QT_LOGGING_RULES turns them on ("fetch.cli.debug=true"). Never a password or another secret.
Q_DECLARE_LOGGING_CATEGORY(cliLog)
