#pragma once
// The channels layer's logging category, silent by default like every "tv.*" one of the program
// (QT_LOGGING_RULES="tv.channels=true" switches it on).

#include <QLoggingCategory>

namespace channels {

Q_DECLARE_LOGGING_CATEGORY(lcChannels)

} // namespace channels
