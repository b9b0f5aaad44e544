#pragma once

#include <QLoggingCategory>

// fetch.platform: the system's own calls: modules loaded, sockets watched for an interruption. Debug messages
// are off unless QT_LOGGING_RULES turns them on ("fetch.platform.debug=true"). Never a password or another
// secret.
Q_DECLARE_LOGGING_CATEGORY(platformLog)
