/*
 * Turns a TXT channel list into a Playlist, and holds the two line tests that the sniff tells such
 * a list by. Each line is cut at its first comma, and what stands after it decides between a group
 * and a channel. The current group is carried from line to line, while each piece of an address
 * part goes through the same filter before the builder gets it. The builder fills the playlist by
 * reference and is finished before the playlist is returned.
 */
#include "channels/playlist/TxtPlaylist.h"

#include "channels/playlist/PlaylistAddress.h"
#include "channels/playlist/PlaylistBuilder.h"
#include "channels/playlist/PlaylistText.h"

#include <algorithm>

namespace channels {

namespace {

// Views into the caller's line, which PlaylistLines keeps only until its next call: what outlives
// the line is copied with toString().
struct Split {
    QStringView name, rest;
};

// At the first comma: a name holds none, an address may (a query's "a=1,2").
std::optional<Split> splitAtComma(QStringView line)
{
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    return Split{line.first(comma).trimmed(), line.sliced(comma + 1).trimmed()};
}

bool isGenreMark(QStringView rest)
{
    // The whole rest must be the mark: "a,b,#genre#" is cut into "a" and "b,#genre#", so it opens
    // no group.
    return rest.compare(u"#genre#", Qt::CaseInsensitive) == 0;
}

// One line of an address part, without the "#" that may stand at either end of it.
QStringView trimmedLine(QStringView written)
{
    written = written.trimmed();
    while (written.startsWith(u'#'))
        written = written.sliced(1).trimmed();
    while (written.endsWith(u'#'))
        written = written.chopped(1).trimmed();
    return written;
}

// The lines of an address part: "#" joins two where a "scheme://" follows it.
template <typename Each>
void forEachWrittenLine(QStringView part, Each&& each)
{
    qsizetype start = 0;
    for (qsizetype at = part.indexOf(u'#'); at >= 0; at = part.indexOf(u'#', at + 1)) {
        if (startsWithSchemeSlashes(part.sliced(at + 1))) {
            each(trimmedLine(part.sliced(start, at - start)));
            start = at + 1;
        }
    }
    each(trimmedLine(part.sliced(start)));
}

// Lines with a comma: at most one channel each. UTF-16 lists, few and small, are not counted.
size_t commaLineCount(QByteArrayView bytes)
{
    if (startsWithUtf16Bom(bytes))
        return 0;
    size_t count = 0;
    bool counted = false;
    // Counted before decoding: in UTF-8 and GBK no longer character contains a comma, CR or LF
    // byte.
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            counted = false;
        } else if (c == ',' && !counted) {
            counted = true;
            ++count;
        }
    }
    return count;
}

} // namespace

std::optional<QStringView> txtGroupName(QStringView line)
{
    const std::optional<Split> split = splitAtComma(line.trimmed());
    if (!split || !isGenreMark(split->rest))
        return std::nullopt;
    return split->name;
}

bool isTxtChannelLine(QStringView line)
{
    const std::optional<Split> split = splitAtComma(line.trimmed());
    if (!split || split->name.startsWith(u'<') || split->name.startsWith(u'#'))
        return false;
    bool any = false;
    forEachWrittenLine(split->rest, [&any](QStringView written) { any = any || looksLikeAddress(written); });
    return any;
}

Playlist parseTxtPlaylist(const QByteArray& bytes, const QUrl& base)
{
    Playlist playlist;
    PlaylistBuilder builder(playlist, commaLineCount(bytes));
    QString group;   // empty before the first group: listed under ungroupedName

    PlaylistLines lines(bytes);
    QStringView raw;
    while (lines.next(&raw)) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<Split> split = splitAtComma(line);
        if (split && isGenreMark(split->rest)) {
            group = builder.sharedGroup(split->name.toString());
            continue;
        }
        bool added = false;
        if (split) {
            forEachWrittenLine(split->rest, [&](QStringView written) {
                if (written.isEmpty() || !looksLikeAddress(written))
                    return;
                ChannelLine channelLine = readChannelLine(written, base);
                if (channelLine.address.isEmpty())
                    return;
                if (added) {
                    builder.addLine(std::move(channelLine));
                    return;
                }
                PlaylistChannel entry;
                entry.name = split->name.isEmpty() ? channelLine.address : split->name.toString();
                entry.group = group;
                entry.address = std::move(channelLine.address);
                if (!channelLine.headers.isEmpty())
                    entry.editDetails().headers = std::move(channelLine.headers);
                if (!channelLine.label.isEmpty())
                    entry.editDetails().label = std::move(channelLine.label);
                builder.add(std::move(entry));
                added = true;
            });
        }
        // Also reached by a line with a comma whose pieces were all turned down.
        if (!added)
            builder.skip(line);
    }
    builder.finish();
    return playlist;
}

} // namespace channels
