#include "grouplist/Logging.h"

namespace grouplist {

// Warnings by default, debug when a rule asks (see platform/Logging.h).
Q_LOGGING_CATEGORY(lcGrouplist, "tv.grouplist", QtWarningMsg)

} // namespace grouplist
