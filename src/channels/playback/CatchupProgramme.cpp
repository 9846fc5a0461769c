/*
 * Works out when a guide programme ends, asks for its archive address, and words the result for
 * the viewer. Times travel as epoch seconds and become clock times only in the zone the caller
 * passes. A refusal comes back as a value in the address result, and catchupRefused() turns it
 * into a sentence.
 */
#include "channels/playback/CatchupProgramme.h"

#include <QDateTime>

namespace channels {

namespace {

QString clock(qint64 seconds, const QTimeZone& zone)
{
    return QDateTime::fromSecsSinceEpoch(seconds, zone).toString(QStringLiteral("HH:mm"));
}

} // namespace

std::optional<qint64> programmeEnd(const std::vector<Programme>& byStart, size_t i)
{
    if (i >= byStart.size())
        return std::nullopt;
    // A stop of its own wins, even if the next programme starts before it. Without stops, starts
    // of 100, 100 and 200 give 200 for the first two and nothing for the last.
    if (byStart[i].stop)
        return byStart[i].stop;
    // Programmes that start together stand for one slot: the end is the next start after it.
    for (size_t next = i + 1; next < byStart.size(); ++next)
        if (byStart[next].start > byStart[i].start)
            return byStart[next].start;
    return std::nullopt;
}

CatchupAddress catchupAddressOf(const CatchupChannel& channel, const CatchupProgramme& programme, qint64 now,
                                const QTimeZone& zone)
{
    // The archive of a programme still on air would end where the server's recording is now: a
    // cut programme that looks whole.
    if (programme.end > now)
        return {QString(), CatchupRefusal::NotYetShown, {}};
    // A programme ending exactly at now gets past the check above; its start is not checked here.
    const QDateTime start = QDateTime::fromSecsSinceEpoch(programme.start, zone);
    CatchupRequest request;
    request.liveAddress = channel.liveAddress;
    request.attributes = channel.attributes;
    request.start = start;
    request.end = QDateTime::fromSecsSinceEpoch(programme.end, zone);
    request.now = QDateTime::fromSecsSinceEpoch(now, zone);
    // The offset is the one in force at the programme's start, not at now, so a clock change in
    // between does not shift it. Seconds become minutes: 28800 gives 480.
    request.utcOffsetMinutes = zone.offsetFromUtc(start) / 60;
    return catchupAddress(request);
}

QString catchupName(const CatchupProgramme& programme, const QTimeZone& zone)
{
    // Only clock times are shown, so a programme running past midnight reads 23:30–00:30 with no
    // date.
    return programme.title + u' ' + clock(programme.start, zone) + u'–' + clock(programme.end, zone);
}

QString catchupWords(const CatchupProgramme& programme, const QTimeZone& zone)
{
    return QStringLiteral("回看：") + catchupName(programme, zone);
}

QString catchupRefusalWords(CatchupRefusal refusal)
{
    switch (refusal) {
    case CatchupRefusal::None:
        return {};
    case CatchupRefusal::NoCatchup:
        return QStringLiteral("此频道没有回看");
    case CatchupRefusal::UnknownType:
        return QStringLiteral("此频道的回看方式本程序不认识");
    case CatchupRefusal::EmptyTemplate:
        return QStringLiteral("播放列表没有给出此频道的回看地址");
    case CatchupRefusal::NotYetShown:
        return QStringLiteral("节目还没有播完");
    case CatchupRefusal::TooOld:
        return QStringLiteral("节目已超出可以回看的天数");
    case CatchupRefusal::BadTimes:
        return QStringLiteral("节目单没有给出节目的起止时间");
    case CatchupRefusal::NotFlussonic:
        return QStringLiteral("频道地址不是 Flussonic 服务器的地址");
    case CatchupRefusal::NotXtream:
        return QStringLiteral("频道地址不是 Xtream Codes 服务器的地址");
    case CatchupRefusal::NotWeb:
        return QStringLiteral("回看地址不是 http 或 https 地址");
    }
    // Reached only by a value that none of the cases names; it gives empty words, as None does.
    return {};
}

QString catchupRefused(const QString& title, CatchupRefusal refusal)
{
    return QStringLiteral("无法回看：") + title + QStringLiteral("（") + catchupRefusalWords(refusal) + QStringLiteral("）");
}

} // namespace channels
