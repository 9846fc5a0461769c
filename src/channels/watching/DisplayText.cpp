#include "channels/watching/DisplayText.h"

namespace channels {

QString cappedText(const QString& text)
{
    if (text.size() <= displayLimit)
        return text;
    qsizetype keep = displayLimit;
    if (text[keep - 1].isHighSurrogate())   // a character is never cut in two
        --keep;
    return text.left(keep) + u'…';
}

QString displayText(const QString& text)
{
    QString shown = cappedText(text);
    // Line breaks, tabs and other control characters would break the one line or show as boxes.
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return shown;
}

} // namespace channels
