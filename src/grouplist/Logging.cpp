#include "grouplist/Logging.h"

namespace grouplist {

Q_LOGGING_CATEGORY(lcGrouplist, "tv.grouplist", QtCriticalMsg)

} // namespace grouplist
