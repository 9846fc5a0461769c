#pragma once
// The grouplist layer's logging category, silent by default like every "tv.*" one of the program
// (QT_LOGGING_RULES="tv.grouplist=true" switches it on).

#include <QLoggingCategory>

namespace grouplist {

Q_DECLARE_LOGGING_CATEGORY(lcGrouplist)

} // namespace grouplist
