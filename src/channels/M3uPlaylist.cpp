/*
 * Turns the bytes of an M3U playlist into channels and guide addresses, and sorts channels into
 * groups. parsePlaylist decodes the text, splits it into lines and goes through them once:
 * directives fill a pending channel, and the next address line completes it and clears what was
 * gathered. groupPlaylist and searchPlaylist work on the finished Playlist and refer to channels
 * by index, so their results hold only while its channel list is unchanged.
 */
#include "channels/M3uPlaylist.h"

#include "platform/Gbk.h"

#include <QHash>
#include <QStringDecoder>

namespace channels {

namespace {

QString decodeText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a character cut off at the end count as an error instead of waiting for more
    // bytes. A single error anywhere has the whole text read as GBK.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? platform::decodeGbk(bytes) : text;
}

QStringList splitLines(const QString& text)
{
    QString unified = text;
    // The pair goes first, or each CRLF would become two line ends.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    return unified.split(u'\n');
}

struct Attributes {
    QList<std::pair<QString, QString>> pairs;
    QString value(const QString& key) const
    {
        // Keys match in any case, and the first of a repeated key wins.
        for (const auto& [k, v] : pairs)
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

// key="value" pairs (quoted values may hold spaces and commas; unquoted ones end at a space)
// from the start of text up to the first comma outside quotes; *rest gets what follows it.
Attributes readAttributes(QStringView text, QString* rest)
{
    Attributes attributes;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSpaces = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    // For -1 tvg-id="a" group-title="x, y",News the bare -1 is skipped, the two pairs are kept,
    // the quoted comma stays in the value and the rest is News. Each pass moves i forward, if only
    // past an equals sign, so the loop ends.
    while (true) {
        skipSpaces();
        if (i >= n) {
            *rest = QString();
            return attributes;
        }
        if (text[i] == u',') {
            *rest = text.mid(i + 1).trimmed().toString();
            return attributes;
        }
        const qsizetype keyStart = i;
        while (i < n && text[i] != u'=' && text[i] != u',' && !text[i].isSpace())
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toString();
        if (i >= n || text[i] != u'=')
            continue;                       // a bare word (the duration): no value
        ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            const qsizetype close = text.indexOf(quote, i);
            // An unclosed quote takes all the remaining text, name included; parsePlaylist then
            // falls back to the address as the name.
            const qsizetype end = close < 0 ? n : close;
            value = text.mid(i, end - i).toString();
            i = close < 0 ? n : close + 1;
        } else {
            const qsizetype valueStart = i;
            while (i < n && !text[i].isSpace() && text[i] != u',')
                ++i;
            value = text.mid(valueStart, i - valueStart).toString();
        }
        attributes.pairs.append({key, value});
    }
}

QString resolved(const QString& address, const QUrl& base)
{
    if (address.isEmpty())
        return address;
    const QUrl url(address, QUrl::TolerantMode);
    // An absolute address is returned exactly as written, without a round trip through QUrl. A
    // relative one replaces the last part of the base: img/a.png against lists/tv.m3u gives
    // lists/img/a.png.
    if (!url.isRelative() || base.isEmpty())
        return address;
    return base.resolved(url).toString();
}

QStringList guideAddressesOf(const Attributes& header)
{
    QStringList out;
    for (const QString& key : {QStringLiteral("url-tvg"), QStringLiteral("x-tvg-url")}) {
        // Several guides may be named at once, separated by commas.
        for (const QString& address : header.value(key).split(u',', Qt::SkipEmptyParts))
            if (!address.trimmed().isEmpty() && !out.contains(address.trimmed()))
                out << address.trimmed();
    }
    return out;
}

} // namespace

Playlist parsePlaylist(const QByteArray& bytes, const QUrl& base)
{
    Playlist playlist;
    PlaylistChannel pending;
    bool hasInfo = false;
    QString groupLine;                       // #EXTGRP, for the next channel only

    for (const QString& raw : splitLines(decodeText(bytes))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("#EXTM3U"), Qt::CaseInsensitive)) {
            QString ignored;
            // Addresses add up when the header line occurs more than once.
            playlist.guideAddresses << guideAddressesOf(readAttributes(QStringView(line).mid(7), &ignored));
            playlist.guideAddresses.removeDuplicates();
            continue;
        }
        if (line.startsWith(QStringLiteral("#EXTINF:"), Qt::CaseInsensitive)) {
            QString name;
            const Attributes a = readAttributes(QStringView(line).mid(8), &name);
            // Starts afresh, so that an entry without an address line leaves nothing to the next
            // one. groupLine is left alone: #EXTGRP may stand before or after #EXTINF.
            pending = {};
            pending.name = name;
            pending.tvgId = a.value(QStringLiteral("tvg-id"));
            pending.tvgName = a.value(QStringLiteral("tvg-name"));
            pending.logo = resolved(a.value(QStringLiteral("tvg-logo")), base);
            pending.group = a.value(QStringLiteral("group-title"));
            hasInfo = true;
            continue;
        }
        if (line.startsWith(QStringLiteral("#EXTGRP:"), Qt::CaseInsensitive)) {
            groupLine = line.mid(8).trimmed();
            continue;
        }
        if (line.startsWith(u'#'))
            continue;                        // #EXTVLCOPT and every other directive or comment

        // An address without #EXTINF is still a channel, named by its address.
        PlaylistChannel channel = hasInfo ? pending : PlaylistChannel{};
        channel.address = resolved(line, base);
        if (channel.name.isEmpty())
            channel.name = channel.address;
        // The group-title attribute wins over #EXTGRP.
        if (channel.group.isEmpty())
            channel.group = groupLine;
        playlist.channels.push_back(std::move(channel));
        pending = {};
        hasInfo = false;
        groupLine.clear();
    }
    return playlist;
}

std::vector<PlaylistGroup> groupPlaylist(const Playlist& playlist)
{
    // Groups keep the order in which they first appear: channels of A, B, A give A with indexes 0
    // and 2, then B with 1.
    std::vector<PlaylistGroup> groups;
    QHash<QString, size_t> byName;           // playlists run to many thousands of channels
    for (size_t i = 0; i < playlist.channels.size(); ++i) {
        const QString& name = playlist.channels[i].group.isEmpty() ? ungroupedName : playlist.channels[i].group;
        auto known = byName.constFind(name);
        if (known == byName.constEnd()) {
            // The size before push_back is the index the new group is about to get, so this order
            // matters.
            known = byName.insert(name, groups.size());
            groups.push_back({name, {}});
        }
        groups[*known].channels.push_back(i);
    }
    return groups;
}

std::vector<PlaylistGroup> searchPlaylist(const Playlist& playlist, const QString& keyword)
{
    std::vector<PlaylistGroup> found;
    for (PlaylistGroup& group : groupPlaylist(playlist)) {
        // Only channel names are searched, not group names, and an empty keyword keeps every
        // channel. Groups left without a match are dropped below.
        std::erase_if(group.channels, [&](size_t i) {
            return !playlist.channels[i].name.contains(keyword, Qt::CaseInsensitive);
        });
        if (!group.channels.empty())
            found.push_back(std::move(group));
    }
    return found;
}

} // namespace channels
