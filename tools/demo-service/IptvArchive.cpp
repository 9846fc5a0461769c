/*
 * Checks the time span of a replay request and writes a channel's recorded loop as an HLS
 * playlist. The two halves do not meet here: the span is only parsed and returned, and the
 * playlist lists the whole loop.
 */
#include "IptvArchive.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace demo {

namespace {

std::optional<qint64> utcTime(QStringView digits)
{
    if (digits.size() != 14)
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Date and time apart: read as one, they would be the local clock's, where a summer-time gap
    // has times that UTC has.
    const QDate date = QDate::fromString(digits.first(8).toString(), QStringLiteral("yyyyMMdd"));
    const QTime time = QTime::fromString(digits.sliced(8).toString(), QStringLiteral("HHmmss"));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
}

} // namespace

std::optional<Playseek> readPlayseek(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    const std::optional<qint64> start = utcTime(text.first(dash));
    // The split is at the first dash, so a further one stays in this half and is refused there.
    const std::optional<qint64> end = utcTime(text.sliced(dash + 1));
    if (!start || !end || *end <= *start)
        return std::nullopt;
    return Playseek{*start, *end};
}

QByteArray archivePlaylist(const StreamLoop& loop, const QString& uriPrefix)
{
    double longest = 0;
    for (double seconds : loop.durations)
        longest = std::max(longest, seconds);
    QByteArray out = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    // Rounded up so that no segment is longer than the target: a longest of 2.002 s gives 3. A
    // loop without segments gives 0.
    out += "#EXT-X-TARGETDURATION:" + QByteArray::number(qint64(std::ceil(longest))) + '\n';
    out += "#EXT-X-MEDIA-SEQUENCE:0\n";
    for (size_t i = 0; i < loop.durations.size(); ++i) {
        out += "#EXTINF:" + QByteArray::number(loop.durations[i], 'f', 3) + ",\n";
        out += uriPrefix.toUtf8() + QByteArray::number(qulonglong(i)) + ".ts\n";
    }
    // Marks the list as complete, so a player does not keep reloading it like a live one.
    out += "#EXT-X-ENDLIST\n";
    return out;
}

} // namespace demo
