/*
 * Computes one channel's guide for a day as JSON, and writes a playlist whose header points
 * players at that guide. Nothing is stored: entries follow from the catalogue and the date, so the
 * same question gets the same answer.
 */
#include "IptvDiyp.h"

#include "IptvCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace demo {

namespace {

// Lengths in minutes, repeated through the day from midnight.
constexpr int lengths[] = {60, 45, 30, 90, 45, 60};

// The name must match exactly, the id in any case; the first channel that fits wins.
const IptvChannel* channelCalled(const QString& text)
{
    for (const IptvChannel& c : iptvChannels())
        if (c.name == text || c.id.compare(text, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The day's last minute mark, 1440, comes out as "24:00", not "00:00".
QString clock(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QByteArray iptvDiypAnswer(const QString& channel, QDate day)
{
    QJsonArray entries;
    if (const IptvChannel* c = channelCalled(channel)) {
        const qint64 first = day.toJulianDay();   // each day starts its titles one further on
        int minute = 0;
        for (int i = 0; minute < 24 * 60; ++i) {
            // Cut at midnight: one round of lengths is 330 minutes, so the 27th entry starts at
            // 1425 (23:45) and ends at 1440 instead of 1455.
            const int end = std::min(24 * 60, minute + lengths[i % std::size(lengths)]);
            const QString title = c->titles[int((first + i) % c->titles.size())];
            entries.append(QJsonObject{{QStringLiteral("start"), clock(minute)},
                                       {QStringLiteral("end"), clock(end)},
                                       {QStringLiteral("title"), title},
                                       {QStringLiteral("desc"), QString()}});
            minute = end;
        }
    }
    // An unknown channel still gets a whole answer, with the name as asked and an empty epg_data.
    const QJsonObject answer{{QStringLiteral("channel_name"), channel},
                             {QStringLiteral("date"), day.toString(Qt::ISODate)},
                             {QStringLiteral("epg_data"), entries}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QByteArray iptvDiypPlaylist(const QString& baseUrl)
{
    const QString iptv = baseUrl + QStringLiteral("iptv/");
    // {name} and {date} stay in the text for the player to fill in; arg() replaces only %1.
    QString text = QStringLiteral("#EXTM3U x-tvg-url=\"%1diyp/?ch={name}&date={date}\"\n").arg(iptv);
    for (const IptvChannel& c : iptvChannels()) {
        text += QStringLiteral("#EXTINF:-1 tvg-logo=\"%1logos/%2.png\" group-title=\"%3\",%4\n")
                    .arg(iptv, c.id, c.group, c.name);
        text += QStringLiteral("%1live/%2.m3u8\n").arg(iptv, c.id);
    }
    return text.toUtf8();
}

} // namespace demo
