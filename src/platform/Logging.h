#pragma once
// The platform layer's logging categories. Like every "tv.*" category of the program they are
// silent by default; QT_LOGGING_RULES switches them on, e.g. QT_LOGGING_RULES="tv.*=true".

#include <QLoggingCategory>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(lcHttp)       // tv.http: downloads that fail, and why
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)     // tv.player: the stream player page's console and refusals
Q_DECLARE_LOGGING_CATEGORY(lcPictures)   // tv.pictures: picture bytes that cannot be decoded
Q_DECLARE_LOGGING_CATEGORY(lcXml)        // tv.xml: documents that cannot be saved
Q_DECLARE_LOGGING_CATEGORY(lcFiles)      // tv.files: kept files that cannot be written or read

} // namespace platform
