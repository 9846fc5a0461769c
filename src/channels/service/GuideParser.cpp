#include "channels/service/GuideParser.h"

#include "channels/service/CharacterReferences.h"
#include "channels/watching/DisplayText.h"
#include "platform/text/Gbk.h"

#include <QStringList>
#include <array>
#include <optional>

namespace channels {

const QString noGuideBody = QStringLiteral("\r\n暂无节目预告");

namespace {

const QString crlf = QStringLiteral("\r\n");

// Removes every "<…>" tag. A text that starts with "<" is left alone, and so is everything
// from a "<" that is never closed.
QString stripMarkup(const QString& text)
{
    if (text.startsWith(u'<'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        out += QStringView(text).mid(from, open - from);
        from = close + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The number at the start of the line's first three bytes, white space before it skipped; 0
// when there is none. Digits and white space are single GBK bytes, so the first character
// outside ASCII ends the number wherever its bytes fall.
int leadingHour(const QString& line)
{
    int i = 0;
    const int limit = int(qMin<qsizetype>(3, line.size()));
    while (i < limit && isBlank(line[i]))
        ++i;
    int value = 0;
    for (; i < limit && line[i].isDigit() && line[i].unicode() < 0x80; ++i)
        value = value * 10 + (line[i].unicode() - '0');
    return value;
}

// The early-morning entries (hours 0 to 9) ordered by hour, each once, keeping the service's
// order within an hour. A line is placed at its own hour when it holds "<hour>:"; otherwise at
// the first of 0…10 whose "<n>:" it holds, and dropped when it holds none, which is what
// passing over the lines once per hour gave before (minus the copies of lines whose title
// holds a second time such as "2:1").
QStringList orderEarlyHours(const QStringList& early)
{
    constexpr int passes = 11;
    std::array<QStringList, passes> byHour;
    for (const QString& line : early) {
        int hour = leadingHour(line);
        if (!line.contains(QString::number(hour) + u':')) {
            hour = -1;
            for (int j = 0; j < passes && hour < 0; ++j) {
                if (line.contains(QString::number(j) + u':'))
                    hour = j;
            }
            if (hour < 0)
                continue;
        }
        byHour[size_t(hour)].append(line);
    }
    QStringList ordered;
    for (const QStringList& lines : byHour)
        ordered += lines;
    return ordered;
}

// Two ASCII digits at bytes [at, at + 2) of the line's GBK form, or -1.
int twoDigitsAt(const QByteArray& bytes, int at)
{
    if (bytes.size() < at + 2)
        return -1;
    const char hi = bytes[at], lo = bytes[at + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9')
        return -1;
    return (hi - '0') * 10 + (lo - '0');
}

// The line's clock time: it starts with one white-space character, then hh:mm (spaces left out).
std::optional<QTime> clockTimeOf(const QString& line)
{
    QString t = line;
    t.remove(u' ');
    const QByteArray bytes = platform::encodeGbk(t.left(6));
    const int hh = twoDigitsAt(bytes, 1);
    const int mm = twoDigitsAt(bytes, 4);
    if (hh < 0 || hh > 23 || mm < 0 || mm > 59)
        return std::nullopt;
    return QTime(hh, mm);
}

// True when the line's programme started before now (to the second); a line without a valid
// clock time counts as started.
bool hasStarted(const QString& line, const QDateTime& now)
{
    const std::optional<QTime> starts = clockTimeOf(line);
    if (!starts)
        return true;
    const QTime nowToTheSecond(now.time().hour(), now.time().minute(), now.time().second());
    return nowToTheSecond > *starts;
}

// A programme line as the tip shows it: the service wrote its lines for a browser, so its
// character references ("&amp;", "&nbsp;") stand for characters; those are then escaped
// again, so that nothing in a line can become markup of the tip. A line too long to read is
// cut before it is laid out.
QString tipLine(const QString& line)
{
    return cappedText(decodeCharacterReferences(line)).toHtmlEscaped();
}

} // namespace

namespace {

// The guide's programme lines in the tip's order, behind two empty lines (so that when the
// first programme in clock order is still to come, the one "on air" is empty). Empty when the
// text holds no guide: the service's answer always has something before its first call, so one
// that starts with the call, or has none, is not a guide.
QStringList orderedLines(const QString& text)
{
    if (text.indexOf(QLatin1String("document.write(")) <= 0)
        return {};

    QString t = stripMarkup(text);
    t.remove(QLatin1String("document.write('"));
    t.replace(QLatin1String("');"), crlf);

    QStringList early, late;
    for (const QString& line : t.split(crlf)) {
        if (!line.contains(u':'))
            continue;
        (leadingHour(line) < 10 ? early : late).append(line);
    }

    QStringList lines{QString(), QString()};
    lines += orderEarlyHours(early);
    lines += late;
    return lines;
}

} // namespace

QString guideTipBody(const QString& text, const QDateTime& now)
{
    const QStringList lines = orderedLines(text);
    if (lines.isEmpty())
        return noGuideBody;
    for (qsizetype m = 0; m < lines.size(); ++m) {
        if (!lines[m].contains(u':') || hasStarted(lines[m], now))
            continue;
        return QStringLiteral("\r\n正在播放：") + tipLine(lines[m - 1])
            + QStringLiteral("\r\n\r\n即将播放：") + tipLine(lines[m]);
    }
    return QString();
}

std::vector<GuideEntry> guideEntries(const QString& text)
{
    std::vector<GuideEntry> entries;
    for (const QString& line : orderedLines(text)) {
        const std::optional<QTime> starts = clockTimeOf(line);
        if (!starts)
            continue;
        // The title is what follows the time in the line as sent (its own spaces kept inside).
        qsizetype at = line.indexOf(u':') + 1;
        while (at < line.size() && line[at] == u' ')
            ++at;
        const QString title = decodeCharacterReferences(line.mid(at + 2)).trimmed();
        entries.push_back({*starts, title});
    }
    return entries;
}

QString guideTipHtml(const QString& channelName, const QString& body)
{
    return QStringLiteral("<DIV align=center><b><font color=red>双击播放:") + channelName.toHtmlEscaped()
        + QStringLiteral("</font></b><br><hr><font color=white>") + body + QStringLiteral("</font></DIV>");
}

} // namespace channels
