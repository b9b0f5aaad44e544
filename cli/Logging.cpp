#include "cli/Logging.h"

Q_LOGGING_CATEGORY(cliLog, "fetch.cli", QtInfoMsg)
