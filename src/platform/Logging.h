#pragma once
// The platform layer's logging categories. Like every "tv.*" category of the program they write
// warnings by default (faults the person would want in the journal) and keep debug messages
// (progress, chatter) off; QT_LOGGING_RULES switches those on, e.g. QT_LOGGING_RULES="tv.*=true".

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)       // tv.http: every download that fails, and why (debug)
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)     // tv.player: the stream player page's console and refusals
Q_DECLARE_LOGGING_CATEGORY(lcPictures)   // tv.pictures: picture bytes that cannot be decoded (debug)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)   // tv.platform: what the desktop lacks (Qt's translations)
Q_DECLARE_LOGGING_CATEGORY(lcFiles)      // tv.files: kept files that cannot be written or read

// Outside text as a log line may quote it: at most maxChars characters (then "…"), in double
// quotes, with quotes, backslashes, controls and characters that print nothing escaped, so that
// a file of garbage or a hostile server never writes raw bytes or a forged line to the journal.
QString quotedForLog(QStringView text, qsizetype maxChars = 80);

} // namespace platform
