#include "platform/Logging.h"

namespace platform {

// QtCriticalMsg: nothing below a critical message is written unless a rule asks for it.
Q_LOGGING_CATEGORY(lcHttp, "tv.http", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPlayer, "tv.player", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcPictures, "tv.pictures", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcXml, "tv.xml", QtCriticalMsg)
// The person's own files going wrong is worth the journal even when nobody asked.
Q_LOGGING_CATEGORY(lcFiles, "tv.files", QtWarningMsg)

} // namespace platform
