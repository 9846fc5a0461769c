#include "channels/playlist/M3uPlaylist.h"

#include "channels/Logging.h"
#include "channels/playlist/PlaylistAddress.h"
#include "channels/playlist/PlaylistBuilder.h"
#include "channels/playlist/PlaylistText.h"
#include "platform/Logging.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace channels {

namespace {

// Attribute names are ASCII: compared letter by letter, in either case. A list of 100,000s asks
// this of every attribute of every entry several times over, where a full Unicode caseless
// compare cost more than all the rest of reading the entry.
bool sameName(QStringView written, QStringView name)
{
    if (written.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t a = written[i].unicode(), b = name[i].unicode();
        if (a != b && !(a >= u'A' && a <= u'Z' && a + (u'a' - u'A') == b))
            return false;
    }
    return true;
}

// Views into the line they were read from, valid while it is: of the many attributes an entry
// writes, only the values asked for become texts.
struct Attributes {
    QVarLengthArray<std::pair<QStringView, QStringView>, 16> pairs;
    QString value(QStringView key) const   // key in lower case
    {
        for (const auto& [k, v] : pairs)
            if (sameName(k, key))
                return v.toString();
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
        const QStringView key = text.mid(keyStart, i - keyStart);
        if (i >= n || text[i] != u'=')
            continue;                       // a bare word (the duration): no value
        ++i;
        QStringView value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            const qsizetype close = text.indexOf(quote, i);
            const qsizetype end = close < 0 ? n : close;
            value = text.mid(i, end - i);
            i = close < 0 ? n : close + 1;
        } else {
            const qsizetype valueStart = i;
            while (i < n && !text[i].isSpace() && text[i] != u',')
                ++i;
            value = text.mid(valueStart, i - valueStart);
        }
        attributes.pairs.append({key, value});
    }
}

QStringList guideAddressesOf(const Attributes& header)
{
    QStringList out;
    for (const char16_t* key : {u"url-tvg", u"x-tvg-url", u"tvg-url"}) {
        // Several guides may be named at once, separated by commas.
        for (const QString& address : header.value(key).split(u',', Qt::SkipEmptyParts))
            if (!address.trimmed().isEmpty() && !out.contains(address.trimmed()))
                out << address.trimmed();
    }
    return out;
}

// What a playlist holds is outside text: quoted short and escaped, never written raw.
void warnRefused(const QString& name, const QString& why)
{
    qCWarning(lcChannels).noquote() << "playlist header" << platform::quotedForLog(name) << "left out:"
                                    << platform::quotedForLog(why);
}

void setHeader(platform::StreamHeaders& headers, const QString& name, const QString& value)
{
    switch (platform::setStreamHeader(headers, name, value)) {
    case platform::HeaderOutcome::Set:
        break;
    case platform::HeaderOutcome::UnsafeName:
        warnRefused(QStringLiteral("(unnamed)"), QStringLiteral("the name holds a control character"));
        break;
    case platform::HeaderOutcome::UnknownName:
        warnRefused(name, QStringLiteral("not a header a stream may set"));
        break;
    case platform::HeaderOutcome::UnsafeValue:
        warnRefused(name, QStringLiteral("the value holds a control character"));
        break;
    }
}

// The header a list means by an attribute or VLC option name (VLC's "http-…" names, and the plain
// ones some lists write as #EXTINF attributes); empty for every other name.
QString headerNamed(QStringView key)
{
    // Every attribute of every entry is asked: compared in place, never copied.
    auto is = [key = key.trimmed()](QStringView name) { return sameName(key, name); };
    if (is(u"http-user-agent") || is(u"user-agent"))
        return QStringLiteral("User-Agent");
    if (is(u"http-referrer") || is(u"http-referer") || is(u"referrer") || is(u"referer"))
        return QStringLiteral("Referer");
    if (is(u"http-origin"))
        return QStringLiteral("Origin");
    return {};
}

// Header attributes of an #EXTINF (the channel's) or of the #EXTM3U line (every channel's).
void readHeaderAttributes(const Attributes& attributes, platform::StreamHeaders& headers)
{
    for (const auto& [key, value] : attributes.pairs)
        if (const QString name = headerNamed(key); !name.isEmpty())
            setHeader(headers, name, value.toString());
}

// "#EXTVLCOPT:http-user-agent=…", the value perhaps in double quotes.
void readVlcOption(QStringView option, platform::StreamHeaders& headers)
{
    const qsizetype equals = option.indexOf(u'=');
    if (equals < 0)
        return;
    const QString name = headerNamed(option.left(equals));
    QStringView value = option.mid(equals + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.sliced(1, value.size() - 2);
    if (!name.isEmpty())
        setHeader(headers, name, value.toString());
}

// "#EXTHTTP:{"User-Agent":"…","Cookie":"…"}"
void readHttpHeaders(QStringView json, platform::StreamHeaders& headers)
{
    const QJsonDocument document = QJsonDocument::fromJson(json.trimmed().toUtf8());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isString())
            setHeader(headers, it.key(), it.value().toString());
}

// "A;B" names two groups; spaces around a name and empty names do not count.
QStringList groupsOf(const QString& title)
{
    QStringList groups;
    for (const QString& part : title.split(u';', Qt::SkipEmptyParts))
        if (const QString name = part.trimmed(); !name.isEmpty() && !groups.contains(name))
            groups << name;
    return groups;
}

// tvg-shift in hours ("+8", "-2", "5.5") as minutes; anything else is no shift.
int shiftMinutesOf(const QString& hours)
{
    bool ok = false;
    const double value = hours.trimmed().toDouble(&ok);
    return ok && std::abs(value) <= 24 ? int(std::lround(value * 60)) : 0;
}

// Lines that are neither empty nor a directive: at most one channel each. UTF-16 lists, few
// and small, are not counted.
size_t addressLineCount(QByteArrayView bytes)
{
    if (startsWithUtf16Bom(bytes))
        return 0;
    size_t count = 0;
    bool lineStart = true, counted = false;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            lineStart = true;
            counted = false;
        } else if (lineStart && c != ' ' && c != '\t') {
            lineStart = false;
            counted = c != '#' && c != '<';
            count += counted;
        }
    }
    return count;
}

// The channel an #EXTINF line describes, its address still to come.
// The catch-up attributes of a header or an entry line, over the defaults given; the first
// name of each that is there counts.
CatchupAttributes catchupOf(const Attributes& a, CatchupAttributes defaults = {})
{
    const auto first = [&a](std::initializer_list<QStringView> names) {
        for (QStringView name : names)
            if (QString value = a.value(name).trimmed(); !value.isEmpty())
                return value;
        return QString();
    };
    if (const QString type = first({u"catchup", u"catchup-type"}); !type.isEmpty())
        defaults.type = type;
    if (const QString source = first({u"catchup-source"}); !source.isEmpty())
        defaults.source = source;
    bool ok = false;
    const int days = first({u"catchup-days", u"timeshift", u"tvg-rec"}).toInt(&ok);
    if (ok && days > 0)
        defaults.days = std::min(days, 365);
    return defaults;
}

bool saysCatchup(const CatchupAttributes& c)
{
    return !c.type.isEmpty() || !c.source.isEmpty() || c.days > 0;
}

PlaylistChannel entryOf(const Attributes& a, const QString& name, const QUrl& base, PlaylistBuilder& builder,
                        const std::shared_ptr<const CatchupAttributes>& listCatchup)
{
    PlaylistChannel entry;
    entry.name = name;
    entry.tvgId = a.value(u"tvg-id");
    entry.tvgName = a.value(u"tvg-name");
    if (entry.tvgName == entry.name)
        entry.tvgName = entry.name;   // held once: lists of 100,000s write it twice
    entry.logo = resolvedAddress(a.value(u"tvg-logo"), base);
    QStringList groups = groupsOf(a.value(u"group-title"));
    if (!groups.isEmpty())
        entry.group = builder.sharedGroup(groups.takeFirst());
    // Nearly every entry says none of the rest: its details are made only for one that does.
    if (const QString chno = a.value(u"tvg-chno").trimmed(); !chno.isEmpty())
        entry.editDetails().tvgChno = chno;
    for (const QString& group : groups)
        entry.editDetails().otherGroups << builder.sharedGroup(group);
    if (const int shift = shiftMinutesOf(a.value(u"tvg-shift")); shift != 0)
        entry.editDetails().guideShiftMinutes = shift;
    // Most lists say it once for all, on the header line: those channels share the one record.
    const CatchupAttributes own = catchupOf(a, listCatchup ? *listCatchup : CatchupAttributes{});
    if (listCatchup && own.type == listCatchup->type && own.source == listCatchup->source && own.days == listCatchup->days)
        entry.catchup = listCatchup;
    else if (saysCatchup(own))
        entry.catchup = std::make_shared<const CatchupAttributes>(own);
    return entry;
}

} // namespace

Playlist parsePlaylist(const QByteArray& bytes, const QUrl& base)
{
    Playlist playlist;
    PlaylistBuilder builder(playlist, addressLineCount(bytes));
    platform::StreamHeaders listHeaders;     // the #EXTM3U line's: every channel's, unless its own say else
    std::shared_ptr<const CatchupAttributes> listCatchup;   // the #EXTM3U line's, likewise
    PlaylistChannel pending;                 // from the #EXTINF, for the next address
    bool hasInfo = false;
    platform::StreamHeaders infoHeaders;     // the #EXTINF's own header attributes
    platform::StreamHeaders optionHeaders;   // #EXTVLCOPT, #EXTHTTP: for the next address only
    QString groupLine;                       // #EXTGRP, for the next channel only

    PlaylistLines lines(bytes);
    QStringView raw;
    while (lines.next(&raw)) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(u"#EXTM3U", Qt::CaseInsensitive)) {
            QString ignored;
            const Attributes header = readAttributes(line.mid(7), &ignored);
            playlist.guideAddresses << guideAddressesOf(header);
            playlist.guideAddresses.removeDuplicates();
            readHeaderAttributes(header, listHeaders);
            if (const CatchupAttributes c = catchupOf(header, listCatchup ? *listCatchup : CatchupAttributes{}); saysCatchup(c))
                listCatchup = std::make_shared<const CatchupAttributes>(c);
            continue;
        }
        if (line.startsWith(u"#EXTINF:", Qt::CaseInsensitive)) {
            QString name;
            const Attributes attributes = readAttributes(line.mid(8), &name);
            pending = entryOf(attributes, name, base, builder, listCatchup);
            infoHeaders = {};
            readHeaderAttributes(attributes, infoHeaders);
            hasInfo = true;
            continue;
        }
        if (line.startsWith(u"#EXTGRP:", Qt::CaseInsensitive)) {
            groupLine = builder.sharedGroup(line.mid(8).trimmed().toString());
            continue;
        }
        if (line.startsWith(u"#EXTVLCOPT:", Qt::CaseInsensitive)) {
            readVlcOption(line.mid(11), optionHeaders);
            continue;
        }
        if (line.startsWith(u"#EXTHTTP:", Qt::CaseInsensitive)) {
            readHttpHeaders(line.mid(9), optionHeaders);
            continue;
        }
        if (line.startsWith(u'#') || line.startsWith(u'<'))
            continue;                        // every other directive or comment; markup of a web page
        if (!looksLikeAddress(line)) {
            builder.skip(line);              // a comment of the list's writer ("=====体育=====")
            continue;
        }

        ChannelLine written = readChannelLine(line, base);
        PlaylistChannel channel = hasInfo ? std::move(pending) : PlaylistChannel{};
        if (!hasInfo)
            channel.catchup = listCatchup;
        // Nearest wins: the list's, the entry's attributes, its options, the address's own.
        platform::StreamHeaders headers = listHeaders;
        headers.overrideWith(infoHeaders);
        headers.overrideWith(optionHeaders);
        headers.overrideWith(written.headers);
        if (!headers.isEmpty())
            channel.editDetails().headers = std::move(headers);
        if (!written.label.isEmpty())
            channel.editDetails().label = std::move(written.label);
        channel.address = std::move(written.address);
        if (channel.name.isEmpty())
            channel.name = channel.address;
        if (channel.group.isEmpty())
            channel.group = groupLine;
        builder.add(std::move(channel));
        pending = {};
        hasInfo = false;
        infoHeaders = {};
        optionHeaders = {};
        groupLine.clear();
    }
    builder.finish();
    return playlist;
}

std::vector<PlaylistGroup> groupPlaylist(const Playlist& playlist)
{
    std::vector<PlaylistGroup> groups;
    QHash<QString, size_t> byName;           // playlists run to many thousands of channels
    auto addTo = [&](const QString& name, size_t i) {
        auto known = byName.constFind(name);
        if (known == byName.constEnd()) {
            known = byName.insert(name, groups.size());
            groups.push_back({name, {}});
        }
        groups[*known].channels.push_back(i);
    };
    for (size_t i = 0; i < playlist.channels.size(); ++i) {
        const PlaylistChannel& channel = playlist.channels[i];
        addTo(channel.group.isEmpty() ? ungroupedName : channel.group, i);
        for (const QString& group : channel.otherGroups())
            addTo(group, i);
    }
    return groups;
}

} // namespace channels
