#pragma once
// The channels layer's logging category. Like every "tv.*" one of the program it writes warnings
// by default and debug messages only when asked (QT_LOGGING_RULES="tv.channels.debug=true").

#include <QLoggingCategory>

namespace channels {

Q_DECLARE_LOGGING_CATEGORY(lcChannels)

} // namespace channels
