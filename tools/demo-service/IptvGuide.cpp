/*
 * Writes the XMLTV guide for the demo channels over four local days, starting at yesterday's
 * midnight. The schedule is computed, not stored: fixed lengths and each channel's titles repeat
 * from the first programme on, so it depends on the day of the call but not on the time of day.
 * The channel elements come first, then the programmes that refer to them by id.
 */
#include "IptvGuide.h"

#include "IptvCatalogue.h"

#include <QXmlStreamWriter>

namespace demo {

namespace {

// Lengths in minutes, repeated. Their cycle is not a divisor of a day, so programme changes
// drift against the clock and midnight falls inside programmes.
constexpr int lengths[] = {45, 30, 60, 45, 50};
// The first programme starts this long before the guide's first midnight and runs across it.
constexpr int leadMinutes = 20;

void writeChannel(QXmlStreamWriter& xml, const IptvChannel& channel, const QString& baseUrl)
{
    xml.writeStartElement(QStringLiteral("channel"));
    xml.writeAttribute(QStringLiteral("id"), channel.id);
    xml.writeStartElement(QStringLiteral("display-name"));
    xml.writeAttribute(QStringLiteral("lang"), QStringLiteral("zh"));
    xml.writeCharacters(channel.name);
    xml.writeEndElement();
    // An empty element closes itself, so the src attribute still goes to the icon, and the one end
    // call after it closes the channel.
    xml.writeEmptyElement(QStringLiteral("icon"));
    xml.writeAttribute(QStringLiteral("src"), baseUrl + QStringLiteral("iptv/logos/") + channel.id + QStringLiteral(".png"));
    xml.writeEndElement();
}

void writeProgrammes(QXmlStreamWriter& xml, const IptvChannel& channel, const QDateTime& from, const QDateTime& to)
{
    // With a lead of 20 minutes the first programme runs from 23:40 to 00:25 and the second, 30
    // minutes long, to 00:55.
    QDateTime start = from.addSecs(-leadMinutes * 60);
    // Only the start is tested, so the last programme may run past the end of the span.
    for (int i = 0; start < to; ++i) {
        const QDateTime stop = start.addSecs(lengths[i % std::size(lengths)] * 60);
        xml.writeStartElement(QStringLiteral("programme"));
        xml.writeAttribute(QStringLiteral("start"), xmltvTime(start));
        xml.writeAttribute(QStringLiteral("stop"), xmltvTime(stop));
        xml.writeAttribute(QStringLiteral("channel"), channel.id);
        xml.writeStartElement(QStringLiteral("title"));
        xml.writeAttribute(QStringLiteral("lang"), QStringLiteral("zh"));
        xml.writeCharacters(channel.titles[i % channel.titles.size()]);
        xml.writeEndElement();
        xml.writeEndElement();
        start = stop;
    }
}

} // namespace

QString xmltvTime(const QDateTime& time)
{
    const int offsetMinutes = time.offsetFromUtc() / 60;
    // The sign is split off before dividing, since the remainder of a negative number is negative
    // too: -210 minutes gives "-" with 3 and 30, written "-0330", and 480 gives "+0800".
    const int magnitude = std::abs(offsetMinutes);
    return QStringLiteral("%1 %2%3%4")
        .arg(time.toString(QStringLiteral("yyyyMMddHHmmss")), QChar(offsetMinutes < 0 ? u'-' : u'+'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QByteArray iptvGuideXml(const QDateTime& now, const QString& baseUrl)
{
    const QDate today = now.toLocalTime().date();
    const QDateTime from(today.addDays(-1), QTime(0, 0));
    // The end is exclusive: on the 10th the guide spans the 9th at 00:00 to the 13th at 00:00, so
    // the 12th is the last full day.
    const QDateTime to(today.addDays(3), QTime(0, 0));

    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("tv"));
    xml.writeAttribute(QStringLiteral("generator-info-name"), QStringLiteral("tv-demo-service"));
    for (const IptvChannel& channel : iptvChannels())
        writeChannel(xml, channel, baseUrl);
    for (const IptvChannel& channel : iptvChannels())
        writeProgrammes(xml, channel, from, to);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace demo
