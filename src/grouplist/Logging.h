#pragma once
// The grouplist layer's logging category. Like every "tv.*" one of the program it writes warnings
// by default and debug messages only when asked (QT_LOGGING_RULES="tv.grouplist.debug=true").

#include <QLoggingCategory>

namespace grouplist {

Q_DECLARE_LOGGING_CATEGORY(lcGrouplist)

} // namespace grouplist
