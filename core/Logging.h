#pragma once

#include <QLoggingCategory>

// fetch.core: where the login's password comes from (never the password), the keyring's answers, the state
// folder's records. Debug messages are off unless QT_LOGGING_RULES turns them on ("fetch.core.debug=true").
// Never a password or another secret.
Q_DECLARE_LOGGING_CATEGORY(coreLog)
