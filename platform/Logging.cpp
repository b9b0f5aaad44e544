#include "platform/Logging.h"

Q_LOGGING_CATEGORY(platformLog, "fetch.platform", QtInfoMsg)
