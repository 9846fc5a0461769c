#pragma once
// The programme guide: the listings service answers with a small script of
// document.write('…'); calls, one programme each, whose text once stripped of markup reads
// "\nhh:mm title". From it the tip names the programme on air and the next one.

#include <QDateTime>
#include <QString>
#include <QTime>
#include <vector>

namespace channels {

// The tip body when the service knows no guide for the channel.
extern const QString noGuideBody;

// The body of the tip for the guide text at the local time now: noGuideBody when the text
// holds no guide, "\r\n正在播放：" + on air + "\r\n\r\n即将播放：" + next when a programme of
// today is still to come, and "" when every programme has started. The programme lines have
// their character references decoded and are then HTML-escaped; they keep their leading line
// feed and their spaces.
QString guideTipBody(const QString& text, const QDateTime& now);

// One programme of a guide text: its clock time today and its title (character references
// decoded, spaces trimmed; plain text, not HTML).
struct GuideEntry {
    QTime start;
    QString title;
};
// The programmes of a guide text in the order the tip reads them (hours 0 to 9 by hour, then the
// rest as the service sent them); lines without a valid hh:mm are left out. Empty when the text
// holds no guide.
std::vector<GuideEntry> guideEntries(const QString& text);

// The tip's HTML for a channel name (escaped here) and a body from guideTipBody.
QString guideTipHtml(const QString& channelName, const QString& body);

} // namespace channels
