#include "core/Logging.h"

Q_LOGGING_CATEGORY(coreLog, "fetch.core", QtInfoMsg)
