#pragma once

#include <QLoggingCategory>

// fetch.store: what is sent to the server (statement texts, never a bound value), the sessions opened and
// dropped, which server is used and why another is not, waits for a lock. Debug messages are off unless
// QT_LOGGING_RULES turns them on ("fetch.store.debug=true"). Never a password or another secret.
Q_DECLARE_LOGGING_CATEGORY(storeLog)
