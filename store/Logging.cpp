#include "store/Logging.h"

Q_LOGGING_CATEGORY(storeLog, "fetch.store", QtInfoMsg)
