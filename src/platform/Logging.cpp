#include "platform/Logging.h"

#include <algorithm>

namespace platform {

// QtWarningMsg: warnings and worse are written unless a rule silences them; debug and info only
// when a rule asks for them.
Q_LOGGING_CATEGORY(lcHttp, "tv.http", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlayer, "tv.player", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPictures, "tv.pictures", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tv.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFiles, "tv.files", QtWarningMsg)

} // namespace platform

namespace platform {

QString quotedForLog(QStringView text, qsizetype maxChars)
{
    QString out = QStringLiteral("\"");
    const qsizetype shown = std::min(text.size(), maxChars);
    for (qsizetype i = 0; i < shown; ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.isPrint() && !c.isSurrogate())
            out += c;
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                 && QChar::isPrint(QChar::surrogateToUcs4(c, text[i + 1])))
            out += text.mid(i++, 2);
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    out += u'"';
    if (text.size() > maxChars)
        out += QStringLiteral("…");
    return out;
}

} // namespace platform
