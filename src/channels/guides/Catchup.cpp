/*
 * Works in two stages: catchupFor settles which form a channel uses, then catchupAddress checks
 * the times, builds the address in that form and tests that the result is a web address. The
 * template forms go through fillCatchupTemplate, while the Flussonic and Xtream Codes forms take
 * the live address apart with partsOf and put it together again. Failures come back as a
 * CatchupRefusal, and the order of the checks decides which reason is given when several apply.
 */
#include "channels/guides/Catchup.h"

#include "channels/guides/CatchupTemplate.h"

#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace channels {

namespace {

// What Chinese IPTV servers (PLTV and TVOD addresses) take for a programme of the past.
constexpr QStringView playseekTemplate = u"?playseek=${(b)yyyyMMddHHmmss}-${(e)yyyyMMddHHmmss}";

// Empty and unrecognised text must stay apart: None lets catchupFor infer a form from the source
// or the address, while Unknown ends in a refusal.
CatchupType typeFromText(const QString& text)
{
    const QString type = text.trimmed().toLower();
    if (type.isEmpty())
        return CatchupType::None;
    if (type == u"default")
        return CatchupType::Default;
    if (type == u"append")
        return CatchupType::Append;
    if (type == u"shift")
        return CatchupType::Shift;
    if (type == u"flussonic" || type == u"flussonic-hls" || type == u"flussonic-ts" || type == u"fs")
        return CatchupType::Flussonic;
    if (type == u"xc")
        return CatchupType::Xc;
    return CatchupType::Unknown;
}

// An address split where its query (or fragment) starts; the tail keeps its ? or #.
struct AddressParts {
    // Both views point into the address given to partsOf, so that string has to outlive them.
    QStringView head;
    QStringView tail;
    qsizetype pathAt = -1;   // the first / of the path in head; -1 with no path
};

AddressParts partsOf(QStringView address)
{
    AddressParts parts;
    // The earliest of the two marks wins, and with neither the tail is empty.
    qsizetype cut = address.size();
    for (const char16_t mark : {u'?', u'#'}) {
        const qsizetype at = address.indexOf(mark);
        if (at >= 0 && at < cut)
            cut = at;
    }
    parts.head = address.first(cut);
    parts.tail = address.sliced(cut);
    const qsizetype scheme = parts.head.indexOf(u"://");
    if (scheme > 0)
        parts.pathAt = parts.head.indexOf(u'/', scheme + 3);
    return parts;
}

QString joined(std::initializer_list<QStringView> pieces)
{
    QString out;
    for (const QStringView piece : pieces)
        out += piece;
    return out;
}

// A query joined on: its leading ? or & becomes whichever the address needs.
QString appended(const QString& address, const QString& text)
{
    // Text with no leading ? or & is not treated as a query, so it is added unchanged and can
    // extend the path.
    if (!text.startsWith(u'?') && !text.startsWith(u'&'))
        return address + text;
    const QStringView rest = QStringView(text).sliced(1);
    // "?utc=1" becomes "?utc=1" on an address without a query and "&utc=1" on one that has a query
    // already.
    if (!address.contains(u'?'))
        return joined({address, u"?", rest});
    // The address already ends in a separator, so a second one would leave an empty parameter.
    if (address.endsWith(u'?') || address.endsWith(u'&'))
        return joined({address, rest});
    return joined({address, u"&", rest});
}

// http://host/channel/index.m3u8 → …/index-<start>-<duration>.m3u8 (any base name), and
// http://host/channel/mpegts → …/timeshift_abs-<start>.ts; the query stays.
std::optional<QString> flussonicAddress(const QString& live, const CatchupTimes& times)
{
    const AddressParts parts = partsOf(live);
    const qsizetype slash = parts.head.lastIndexOf(u'/');
    if (parts.pathAt < 0 || slash <= parts.pathAt)
        return std::nullopt;
    const QStringView folder = parts.head.first(slash + 1);
    const QStringView file = parts.head.sliced(slash + 1);
    const QString start = QString::number(times.start);
    if (file == u"mpegts")
        return joined({folder, u"timeshift_abs-", start, u".ts", parts.tail});
    constexpr QStringView hls = u".m3u8";
    // Strictly longer, so a file named just ".m3u8", with no base name, does not match.
    if (file.size() > hls.size() && file.endsWith(hls)) {
        const QStringView base = file.chopped(hls.size());
        const QString duration = QString::number(times.end - times.start);
        // For index.m3u8 with start 1000 and end 4600 the file becomes index-1000-3600.m3u8.
        return joined({folder, base, u"-", start, u"-", duration, hls, parts.tail});
    }
    return std::nullopt;
}

// Xtream Codes: http://host:port/[live/]user/pass/123.ts (or .m3u8, or none) →
// http://host:port/timeshift/user/pass/<minutes>/<Y-m-d:H-M>/123.ts
std::optional<QString> xtreamAddress(const QString& live, const CatchupTimes& times)
{
    const AddressParts parts = partsOf(live);
    if (parts.pathAt < 0)
        return std::nullopt;
    QList<QStringView> segments = parts.head.sliced(parts.pathAt + 1).split(u'/');
    // Dropped only when four segments are present, so a user named "live" in the three-segment
    // form is kept.
    if (segments.size() == 4 && segments.front() == u"live")
        segments.removeFirst();
    if (segments.size() != 3 || segments[0].isEmpty() || segments[1].isEmpty())
        return std::nullopt;
    const QStringView file = segments[2];
    // Cut at the first dot, so "123.ts.m3u8" has the extension ".ts.m3u8" and is refused below.
    const qsizetype dot = file.indexOf(u'.');
    const QStringView id = dot < 0 ? file : file.first(dot);
    const QStringView extension = dot < 0 ? QStringView(u".ts") : file.sliced(dot);
    // all_of is true for an empty range, hence the separate test for an empty id.
    const bool numeric = !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!numeric || (extension != u".ts" && extension != u".m3u8"))
        return std::nullopt;
    const qint64 seconds = times.end - times.start;
    // A part of a minute counts as a whole one: 3601 seconds give 60 + 1 = 61 minutes.
    const qint64 minutes = seconds / 60 + (seconds % 60 > 0 ? 1 : 0);   // the whole programme
    const QString when = formatCatchupTime(times.start, times.utcOffsetMinutes, u"Y-m-d:H-M");
    return joined({parts.head.first(parts.pathAt), u"/timeshift/", segments[0], u"/", segments[1], u"/",
                   QString::number(minutes), u"/", when, u"/", id, extension, parts.tail});
}

bool isWeb(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// The address stays empty; unknown placeholders are passed along only when a template had been
// filled before the refusal.
CatchupAddress refused(CatchupRefusal why, QStringList unknown = {})
{
    return {QString(), why, std::move(unknown)};
}

} // namespace

CatchupRule catchupFor(const QString& liveAddress, const CatchupAttributes& attributes)
{
    CatchupRule rule{typeFromText(attributes.type), attributes.source, attributes.days};
    // Unknown returns here too, so a type that is written but not recognised is never replaced by
    // a guess from the source.
    if (rule.type != CatchupType::None)
        return rule;
    // A source of blanks alone counts as none and falls through to the test of the live address.
    if (!rule.source.trimmed().isEmpty())
        rule.type = rule.source.contains(u"://") ? CatchupType::Default : CatchupType::Append;
    else if (liveAddress.contains(u"PLTV") || liveAddress.contains(u"TVOD")) {
        // The match is case-sensitive and covers the whole address, its query included.
        rule.type = CatchupType::Append;
        rule.source = playseekTemplate.toString();
    }
    return rule;
}

CatchupAddress catchupAddress(const CatchupRequest& request)
{
    const CatchupRule rule = catchupFor(request.liveAddress, request.attributes);
    if (rule.type == CatchupType::None)
        return refused(CatchupRefusal::NoCatchup);
    if (rule.type == CatchupType::Unknown)
        return refused(CatchupRefusal::UnknownType);

    // Validity is tested before the conversion to seconds because an invalid QDateTime has no
    // meaningful epoch value. Equal start and end are refused as well.
    if (!request.start.isValid() || !request.end.isValid() || !request.now.isValid()
        || request.end <= request.start)
        return refused(CatchupRefusal::BadTimes);
    const CatchupTimes times{request.start.toSecsSinceEpoch(), request.end.toSecsSinceEpoch(),
                             request.now.toSecsSinceEpoch(), request.utcOffsetMinutes};
    // Only the start is compared with now, so a programme still running can be played from its
    // beginning.
    if (times.start >= times.now)
        return refused(CatchupRefusal::NotYetShown);
    // Zero or negative days set no limit. The qint64 cast comes first in the product because days
    // * 24 * 3600 would overflow a 32-bit int from 24856 days on. With 7 days, a start more than
    // 604800 seconds ago is too old.
    if (rule.days > 0 && times.start < times.now - qint64(rule.days) * 24 * 3600)
        return refused(CatchupRefusal::TooOld);

    CatchupAddress result;
    switch (rule.type) {
    case CatchupType::Default:
    case CatchupType::Append: {
        if (rule.source.trimmed().isEmpty())
            return refused(CatchupRefusal::EmptyTemplate);
        FilledTemplate filled = fillCatchupTemplate(rule.source, times);
        // Unknown placeholders do not stop the build: the address is still returned, with the
        // names beside it for the caller to report.
        result.unknownPlaceholders = std::move(filled.unknown);
        result.address = rule.type == CatchupType::Default ? filled.text
                                                           : appended(request.liveAddress, filled.text);
        break;
    }
    case CatchupType::Shift:
        result.address = appended(request.liveAddress, QStringLiteral("?utc=%1&lutc=%2")
                                                           .arg(times.start).arg(times.now));
        break;
    case CatchupType::Flussonic:
        if (const auto address = flussonicAddress(request.liveAddress, times))
            result.address = *address;
        else
            return refused(CatchupRefusal::NotFlussonic);
        break;
    case CatchupType::Xc:
        if (const auto address = xtreamAddress(request.liveAddress, times))
            result.address = *address;
        else
            return refused(CatchupRefusal::NotXtream);
        break;
    // Both have returned above; they are listed so that the switch names every type.
    case CatchupType::None:
    case CatchupType::Unknown:
        break;
    }
    // Checked on the finished address, since a template can produce any scheme or none. The
    // unknown placeholders go with this refusal because one of them may explain the bad address.
    if (!isWeb(result.address))
        return refused(CatchupRefusal::NotWeb, std::move(result.unknownPlaceholders));
    return result;
}

} // namespace channels
