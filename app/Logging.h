#pragma once

#include <QLoggingCategory>

// fetch.app: the window's commands as the operator gives them, its placement. Debug messages are off
// unless QT_LOGGING_RULES turns them on ("fetch.app.debug=true"). Never a password or another secret.
Q_DECLARE_LOGGING_CATEGORY(appLog)
