#include "channels/Logging.h"

namespace channels {

// Warnings by default, debug when a rule asks (see platform/Logging.h).
Q_LOGGING_CATEGORY(lcChannels, "tv.channels", QtWarningMsg)

} // namespace channels
