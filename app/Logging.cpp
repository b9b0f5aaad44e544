#include "app/Logging.h"

Q_LOGGING_CATEGORY(appLog, "fetch.app", QtInfoMsg)
