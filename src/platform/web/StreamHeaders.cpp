/*
 * Reads a stream's request headers from playlist text and turns them into lines to send. The text
 * after the bar is cut into pairs, each value is decoded, and one setter checks name and value;
 * what it turns down is listed with a reason. The record can also be filled directly, so values
 * are checked once more when the lines are built.
 */
#include "platform/web/StreamHeaders.h"

#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// C0 but tab, DEL, C1, and the line and paragraph separators that some readers take for a line
// break: nothing a header carries, and any of them may end one early somewhere on the way.
bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029;
}

} // namespace

bool isSafeHeaderValue(QStringView value)
{
    return std::none_of(value.begin(), value.end(), [](QChar c) { return isControl(c.unicode()); });
}

namespace {

QString* headerField(StreamHeaders& headers, QStringView name)
{
    const QString lower = name.trimmed().toString().toLower();
    if (lower == u"user-agent")
        return &headers.userAgent;
    if (lower == u"referer" || lower == u"referrer")
        return &headers.referrer;
    if (lower == u"origin")
        return &headers.origin;
    if (lower == u"cookie")
        return &headers.cookie;
    return nullptr;
}

} // namespace

HeaderOutcome setStreamHeader(StreamHeaders& headers, QStringView name, const QString& value)
{
    QString* field = headerField(headers, name);
    // Tested on the untrimmed name, since the lookup trims: "Cookie\n" finds a field and is still
    // refused. Unsafe comes before unknown so that setHeaderPairs, which quotes unknown names,
    // does not quote a control character.
    if (!isSafeHeaderValue(name))
        return HeaderOutcome::UnsafeName;
    if (!field)
        return HeaderOutcome::UnknownName;
    if (!isSafeHeaderValue(value))
        return HeaderOutcome::UnsafeValue;
    *field = value.trimmed();
    return HeaderOutcome::Set;
}

bool isStreamHeaderName(QStringView name)
{
    StreamHeaders scratch;
    // The pointer into scratch is only compared with null, so it may end with the function.
    return headerField(scratch, name) != nullptr;
}

void setHeaderPairs(QStringView pairs, StreamHeaders& headers, QStringList* refused)
{
    for (QStringView pair : pairs.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        const QString name = (equals < 0 ? pair : pair.left(equals)).trimmed().toString();
        // Decoding after the split keeps escaped separators as data: "Cookie=a%3D1%26b" gives
        // "a=1&b". The setter sees the decoded text, so %0D%0A is refused. A name without "=" gets
        // an empty value, which clears its field.
        const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
        switch (setStreamHeader(headers, name, value)) {
        case HeaderOutcome::Set:
            break;
        case HeaderOutcome::UnknownName:
            *refused << name + QStringLiteral(": not a header a stream may set");
            break;
        case HeaderOutcome::UnsafeName:
            *refused << QStringLiteral("a name that holds a control character");
            break;
        case HeaderOutcome::UnsafeValue:
            *refused << name + QStringLiteral(": the value holds a control character");
            break;
        }
    }
}

AddressHeaders splitAddressHeaders(const QString& written)
{
    AddressHeaders out;
    const qsizetype bar = written.indexOf(u'|');
    if (bar < 0) {
        out.address = written;
        return out;
    }
    out.address = written.left(bar).trimmed();
    setHeaderPairs(QStringView(written).mid(bar + 1), out.headers, &out.refused);
    return out;
}

QList<std::pair<QByteArray, QByteArray>> requestHeaders(const StreamHeaders& headers)
{
    QList<std::pair<QByteArray, QByteArray>> lines;
    auto add = [&lines](const char* name, const QString& value) {
        if (!value.isEmpty() && isSafeHeaderValue(value))
            lines.append({QByteArray(name), value.toUtf8()});
    };
    // An unsafe User-Agent gives way to the default, where the other headers are dropped, so
    // exactly one such line goes out.
    if (headers.userAgent.isEmpty() || !isSafeHeaderValue(headers.userAgent))
        lines.append({QByteArrayLiteral("User-Agent"), defaultStreamUserAgent});
    else
        add("User-Agent", headers.userAgent);
    add("Referer", headers.referrer);
    add("Origin", headers.origin);
    add("Cookie", headers.cookie);
    return lines;
}

} // namespace platform
