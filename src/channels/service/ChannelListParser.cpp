#include "channels/service/ChannelListParser.h"


#include <QList>
#include <QStringView>

namespace channels {

namespace {

const QChar fieldSeparator(0x2605);   // "★", GBK A1 EF
const QString groupMarker = QStringLiteral("首页");

} // namespace

std::vector<ChannelListEntry> parseChannelList(const QString& text)
{
    // Splitting after decoding keeps "★" from matching the tail byte of one character and the
    // lead byte of the next.
    std::vector<ChannelListEntry> entries;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto fields = line.split(fieldSeparator);
        if (fields.size() < 4)
            continue;
        ChannelListEntry entry;
        entry.name = fields[0].toString();
        if (fields[3] == groupMarker) {
            entry.kind = ChannelListEntry::Kind::Group;
        } else {
            entry.kind = ChannelListEntry::Kind::Channel;
            entry.path = fields[1].toString();
            entry.code = fields[2].toString();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace channels
