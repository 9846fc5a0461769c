#include "channels/Logging.h"

namespace channels {

Q_LOGGING_CATEGORY(lcChannels, "tv.channels", QtCriticalMsg)

} // namespace channels
