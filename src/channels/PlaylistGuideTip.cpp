/*
 * Turns a playlist channel into the key its guide is searched by, and the programmes found into
 * the tip's text. It keeps no state: shifting changes a copy, which is then formatted in the given
 * zone.
 */
#include "channels/PlaylistGuideTip.h"

#include "channels/service/GuideParser.h"
#include "channels/watching/DisplayText.h"

#include <QDateTime>

namespace channels {

const QString guideLoadingBody = QStringLiteral("\r\n节目预告加载中……");

GuideChannel guideChannelOf(const PlaylistChannel& channel)
{
    const bool named = !channel.tvgName.isEmpty();
    // The channel's own name goes last only when a tvg-name took its place, so no name is given
    // twice. A shift of 90 minutes becomes 5400 seconds.
    return {channel.tvgId, named ? channel.tvgName : channel.name, qint64(channel.guideShiftMinutes()) * 60,
            named ? channel.name : QString()};
}

OnAirAndNext shiftedProgrammes(OnAirAndNext programmes, qint64 seconds)
{
    for (std::optional<Programme>* programme : {&programmes.onAir, &programmes.next}) {
        if (!*programme)
            continue;
        (*programme)->start += seconds;
        // An absent stop time stays absent.
        if ((*programme)->stop)
            *(*programme)->stop += seconds;
    }
    return programmes;
}

namespace {

QString tipLine(const std::optional<Programme>& programme, const QTimeZone& zone)
{
    if (!programme)
        return {};
    const QString time = QDateTime::fromSecsSinceEpoch(programme->start, zone).toString(QStringLiteral("HH:mm"));
    // Escaping comes after the cut, which therefore cannot split an entity such as &amp;.
    return u'\n' + time + u' ' + displayText(programme->title).toHtmlEscaped();
}

} // namespace

QString playlistGuideTipBody(const OnAirAndNext& programmes, const QTimeZone& zone)
{
    // With just one programme missing, both headings still appear.
    if (!programmes.onAir && !programmes.next)
        return noGuideBody;
    return QStringLiteral("\r\n正在播放：") + tipLine(programmes.onAir, zone) + QStringLiteral("\r\n\r\n即将播放：")
        + tipLine(programmes.next, zone);
}

} // namespace channels
