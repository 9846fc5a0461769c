#include "channels/playlist/M3uPlaylist.h"

#include "channels/Logging.h"
#include "platform/text/Gbk.h"
#include "platform/Logging.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace channels {

namespace {

// Calls line(view) for every line of text; CRLF, LF and a lone CR each end one. The views
// point into text: a big playlist is walked without copying it line by line.
bool isCr(char c) { return c == '\r'; }
bool isCr(QChar c) { return c == u'\r'; }
bool isLf(char c) { return c == '\n'; }
bool isLf(QChar c) { return c == u'\n'; }

template <typename View, typename Line>
void forEachLine(View text, Line&& line)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        if (!isLf(c) && !isCr(c))
            continue;
        line(text.sliced(start, i - start));
        if (isCr(c) && i + 1 < text.size() && isLf(text[i + 1]))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        line(text.sliced(start));
}

// Text: UTF-8 (a BOM is dropped), or GBK when the bytes are not valid UTF-8. UTF-8, the form of
// nearly every playlist and of all big ones, is decoded a line at a time, so that the whole
// text is never held twice over (once as bytes, once as UTF-16).
template <typename Line>
void forEachTextLine(const QByteArray& bytes, Line&& line)
{
    QByteArrayView body(bytes);
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    if (body.isValidUtf8()) {
        forEachLine(body, [&](QByteArrayView raw) {
            const QString text = QString::fromUtf8(raw);
            line(QStringView(text));
        });
        return;
    }
    const QString text = platform::decodeGbk(body.toByteArray());
    forEachLine(QStringView(text), line);
}

struct Attributes {
    QList<std::pair<QString, QString>> pairs;
    QString value(const QString& key) const
    {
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

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "scheme:" in front: absolute, and taken as it stands without the cost of parsing an address
// (a big playlist holds hundreds of thousands of them).
bool hasScheme(const QString& address)
{
    if (address.isEmpty() || !isAsciiLetter(address[0]))
        return false;
    for (qsizetype i = 1; i < address.size(); ++i) {
        const QChar c = address[i];
        if (c == u':')
            return true;
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return false;
}

QString resolved(const QString& address, const QUrl& base)
{
    if (address.isEmpty() || hasScheme(address))
        return address;
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || !url.isRelative() || base.isEmpty())
        return address;
    // An address that cannot be made absolute (a scheme-relative one with a port that is no
    // number, say) is kept as written: playing it then names it in the refusal, where an empty
    // one would name nothing.
    const QUrl absolute = base.resolved(url);
    return absolute.isValid() ? absolute.toString() : address;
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

// "#EXTVLCOPT:http-user-agent=…": VLC's names for the headers.
void readVlcOption(QStringView option, platform::StreamHeaders& headers)
{
    const qsizetype equals = option.indexOf(u'=');
    if (equals < 0)
        return;
    const QString name = option.left(equals).trimmed().toString().toLower();
    const QString value = option.mid(equals + 1).toString();
    if (name == u"http-user-agent")
        setHeader(headers, QStringLiteral("User-Agent"), value);
    else if (name == u"http-referrer" || name == u"http-referer")
        setHeader(headers, QStringLiteral("Referer"), value);
    else if (name == u"http-origin")
        setHeader(headers, QStringLiteral("Origin"), value);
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

// Lines that are neither empty nor a directive: at most one channel each.
qsizetype addressLineCount(QByteArrayView bytes)
{
    qsizetype count = 0;
    forEachLine(bytes, [&count](QByteArrayView line) {
        const auto first = std::find_if(line.begin(), line.end(), [](char c) { return c != ' ' && c != '\t'; });
        if (first != line.end() && *first != '#' && *first != '<')
            ++count;
    });
    return count;
}

} // namespace

Playlist parsePlaylist(const QByteArray& bytes, const QUrl& base)
{
    Playlist playlist;
    PlaylistChannel pending;
    bool hasInfo = false;
    QString groupLine;                       // #EXTGRP, for the next channel only
    platform::StreamHeaders headers;         // for the next channel only
    // A group's name is held once, however many thousands of channels it has.
    QSet<QString> groupNames;
    auto shared = [&groupNames](const QString& name) { return name.isEmpty() ? name : *groupNames.insert(name); };

    // One channel for each address line: the vector is made at its size, never grown by doubling
    // (a big list would otherwise be held twice over for a moment, and up to half again after).
    playlist.channels.reserve(size_t(addressLineCount(bytes)));
    forEachTextLine(bytes, [&](QStringView raw) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            return;
        if (line.startsWith(u"#EXTM3U", Qt::CaseInsensitive)) {
            QString ignored;
            playlist.guideAddresses << guideAddressesOf(readAttributes(line.mid(7), &ignored));
            playlist.guideAddresses.removeDuplicates();
            return;
        }
        if (line.startsWith(u"#EXTINF:", Qt::CaseInsensitive)) {
            QString name;
            const Attributes a = readAttributes(line.mid(8), &name);
            pending = {};
            pending.name = name;
            pending.tvgId = a.value(QStringLiteral("tvg-id"));
            pending.tvgName = a.value(QStringLiteral("tvg-name"));
            if (pending.tvgName == pending.name)
                pending.tvgName = pending.name;   // held once: lists of 100,000s write it twice
            pending.tvgChno = a.value(QStringLiteral("tvg-chno")).trimmed();
            pending.logo = resolved(a.value(QStringLiteral("tvg-logo")), base);
            QStringList groups = groupsOf(a.value(QStringLiteral("group-title")));
            if (!groups.isEmpty())
                pending.group = shared(groups.takeFirst());
            for (const QString& group : groups)
                pending.otherGroups << shared(group);
            pending.guideShiftMinutes = shiftMinutesOf(a.value(QStringLiteral("tvg-shift")));
            hasInfo = true;
            return;
        }
        if (line.startsWith(u"#EXTGRP:", Qt::CaseInsensitive)) {
            groupLine = shared(line.mid(8).trimmed().toString());
            return;
        }
        if (line.startsWith(u"#EXTVLCOPT:", Qt::CaseInsensitive)) {
            readVlcOption(line.mid(11), headers);
            return;
        }
        if (line.startsWith(u"#EXTHTTP:", Qt::CaseInsensitive)) {
            readHttpHeaders(line.mid(9), headers);
            return;
        }
        if (line.startsWith(u'#'))
            return;                          // every other directive or comment
        if (line.startsWith(u'<'))
            return;                          // markup: a web page served in place of a playlist

        PlaylistChannel channel = hasInfo ? std::move(pending) : PlaylistChannel{};
        platform::AddressHeaders written = platform::splitAddressHeaders(line.toString());
        for (const QString& refused : std::as_const(written.refused))
            warnRefused(QStringLiteral("in the address"), refused);
        channel.headers = headers;
        const platform::StreamHeaders& suffix = written.headers;
        for (auto [field, value] : {std::pair{&channel.headers.userAgent, &suffix.userAgent},
                                    std::pair{&channel.headers.referrer, &suffix.referrer},
                                    std::pair{&channel.headers.origin, &suffix.origin},
                                    std::pair{&channel.headers.cookie, &suffix.cookie}})
            if (!value->isEmpty())
                *field = *value;
        channel.address = resolved(written.address, base);
        if (channel.name.isEmpty())
            channel.name = channel.address;
        if (channel.group.isEmpty())
            channel.group = groupLine;
        playlist.channels.push_back(std::move(channel));
        pending = {};
        hasInfo = false;
        groupLine.clear();
        headers = {};
    });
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
        for (const QString& group : channel.otherGroups)
            addTo(group, i);
    }
    return groups;
}

} // namespace channels
