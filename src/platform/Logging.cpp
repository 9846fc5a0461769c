#include "platform/Logging.h"

namespace platform {

// QtWarningMsg: warnings and worse are written unless a rule silences them; debug and info only
// when a rule asks for them.
Q_LOGGING_CATEGORY(lcHttp, "tv.http", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlayer, "tv.player", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPictures, "tv.pictures", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tv.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "tv.files", QtWarningMsg)

} // namespace platform
