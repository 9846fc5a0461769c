// The channel list on hostile bytes: whatever the service sends, parsing ends, every entry is a
// group or a channel made of whole fields, and writing the entries out again and reading them
// back gives the same entries.
#include "FuzzInput.h"

#include "channels/service/ChannelListParser.h"
#include "channels/service/ServiceText.h"

using channels::ChannelListEntry;

namespace {

const QChar star(0x2605);

bool isField(const QString& field)
{
    return !field.contains(u'\n') && !field.contains(star);
}

// The entries as a list file that says exactly the same.
QString writeList(const std::vector<ChannelListEntry>& entries)
{
    QString out;
    for (const ChannelListEntry& e : entries) {
        if (e.kind == ChannelListEntry::Kind::Group)
            out += e.name + star + star + star + QStringLiteral("首页\r\n");
        else
            out += e.name + star + e.path + star + e.code + star + QStringLiteral("直播\n");
    }
    return out;
}

bool sameEntries(const std::vector<ChannelListEntry>& a, const std::vector<ChannelListEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].name != b[i].name || a[i].path != b[i].path || a[i].code != b[i].code)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = channels::serviceText(body);
    fuzz::check(!text.contains(QChar(0)), "the text ends at the first zero byte");

    const std::vector<ChannelListEntry> entries = channels::parseChannelList(text);
    fuzz::check(qsizetype(entries.size()) <= text.count(u'\n') + 1, "at most one entry per line");
    for (const ChannelListEntry& e : entries) {
        fuzz::check(isField(e.name) && isField(e.path) && isField(e.code), "fields hold no separator");
        if (e.kind == ChannelListEntry::Kind::Group)
            fuzz::check(e.path.isEmpty() && e.code.isEmpty(), "a group has only a name");
    }
    // A name, path or code that ends in "\r" would lose it at the end of a line, but never in
    // the middle of one, which is where writeList puts every field.
    fuzz::check(sameEntries(channels::parseChannelList(writeList(entries)), entries), "entries survive a round trip");
    return 0;
}
