#include "channels/playlist/PlaylistAddress.h"

#include "channels/Logging.h"
#include "platform/Logging.h"
#include "platform/web/StreamHeaders.h"

#include <array>

namespace channels {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSchemeChar(QChar c)
{
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

// The length of the scheme at the start of text ("http" in "http:…"), 0 when there is none.
qsizetype schemeLength(QStringView text)
{
    if (text.isEmpty() || !isAsciiLetter(text[0]))
        return 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == u':')
            return i;
        if (!isSchemeChar(text[i]))
            return 0;
    }
    return 0;
}

// The names streams and their playlists end in. A relative line without one is taken for a
// comment: only these make a bare relative path an address.
constexpr std::array mediaNames = {u".m3u8", u".m3u", u".ts", u".mpd", u".flv", u".mp4", u".mkv", u".webm",
                                   u".mov", u".avi", u".mp3", u".aac", u".m4a", u".m4v", u".ism"};

bool endsWithMediaName(QStringView path)
{
    for (const char16_t* name : mediaNames)
        if (path.endsWith(QStringView(name), Qt::CaseInsensitive))
            return true;
    return false;
}

// "addr$label|User-Agent=x": the part after the label's last "|" is headers only when every pair
// in it is name=value with a name a stream may set.
bool readsAsHeaders(QStringView pairs)
{
    const QList<QStringView> parts = pairs.split(u'&', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (QStringView pair : parts) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0 || !platform::isStreamHeaderName(pair.left(equals)))
            return false;
    }
    return true;
}

} // namespace

bool startsWithSchemeSlashes(QStringView text)
{
    const qsizetype length = schemeLength(text);
    return length > 0 && text.mid(length).startsWith(u"://");
}

bool looksLikeAddress(QStringView written)
{
    if (startsWithSchemeSlashes(written))
        return written.size() > schemeLength(written) + 3;
    if (written.startsWith(u"//"))
        return written.size() > 2;
    // The path alone: without headers, label, query or fragment. One with an address inside it
    // ("name,http://…/a.m3u8", a line of the other form) is no path.
    qsizetype end = written.size();
    for (QChar stop : {u'|', u'$', u'?', u'#'})
        if (const qsizetype at = written.indexOf(stop); at >= 0)
            end = std::min(end, at);
    const QStringView path = written.first(end).trimmed();
    return !path.contains(u"://") && endsWithMediaName(path);
}

QString resolvedAddress(const QString& address, const QUrl& base)
{
    // "scheme:" in front: absolute, and taken as it stands without the cost of parsing an address
    // (a big playlist holds hundreds of thousands of them).
    if (address.isEmpty() || schemeLength(address) > 0)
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

ChannelLine readChannelLine(QStringView written, const QUrl& base)
{
    ChannelLine line;
    QStringList refused;
    const qsizetype dollar = written.indexOf(u'$');
    QStringView addressPart = dollar < 0 ? written : written.first(dollar);
    QStringView labelPart = dollar < 0 ? QStringView() : written.sliced(dollar + 1);

    if (const qsizetype bar = addressPart.indexOf(u'|'); bar >= 0) {
        platform::setHeaderPairs(addressPart.sliced(bar + 1), line.headers, &refused);
        addressPart = addressPart.first(bar);
    }
    if (const qsizetype bar = labelPart.lastIndexOf(u'|'); bar >= 0 && readsAsHeaders(labelPart.sliced(bar + 1))) {
        platform::StreamHeaders after;
        platform::setHeaderPairs(labelPart.sliced(bar + 1), after, &refused);
        line.headers.overrideWith(after);
        labelPart = labelPart.first(bar);
    }
    line.address = resolvedAddress(addressPart.trimmed().toString(), base);
    line.label = labelPart.trimmed().toString();
    // What a playlist holds is outside text: quoted short and escaped, never written raw.
    for (const QString& why : std::as_const(refused))
        qCWarning(lcChannels).noquote() << "playlist header" << platform::quotedForLog(u"in the address")
                                        << "left out:" << platform::quotedForLog(why);
    return line;
}

} // namespace channels
