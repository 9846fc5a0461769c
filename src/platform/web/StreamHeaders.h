#pragma once
// The request headers a playlist may set for one channel's stream, and the rules they follow.
// Stream servers often answer only a known player (User-Agent) or a request that seems to come
// from their own site (Referer, Origin, Cookie). Only these four names are ever taken from a
// playlist: anything else (Host, Range, a forged Content-Length) would let a downloaded list change
// what a request means. A value holding CR, LF or NUL could end the header early and add
// a request line of its own, and other control characters (VT, FF, DEL, C1, U+2028) are taken
// for line ends by some servers and proxies: a name or value with any of them is refused and
// never sent. Pure, free of widgets and network.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace platform {

struct StreamHeaders {
    QString userAgent, referrer, origin, cookie;   // empty: not set

    bool isEmpty() const { return userAgent.isEmpty() && referrer.isEmpty() && origin.isEmpty() && cookie.isEmpty(); }
    // The headers other sets take the place of these; the rest stay.
    void overrideWith(const StreamHeaders& other)
    {
        for (auto [field, value] : {std::pair{&userAgent, &other.userAgent}, std::pair{&referrer, &other.referrer},
                                    std::pair{&origin, &other.origin}, std::pair{&cookie, &other.cookie}})
            if (!value->isEmpty())
                *field = *value;
    }
    friend bool operator==(const StreamHeaders&, const StreamHeaders&) = default;
};

// Asked of a server by a stream that sets no User-Agent of its own. Servers that turn away
// unknown clients commonly look for the "Mozilla/5.0" in front.
inline const QByteArray defaultStreamUserAgent = QByteArrayLiteral("Mozilla/5.0 (X11; Linux x86_64) chengyu-tv");

// False when the value (or name) may not be sent: it holds a control character other than tab
// (C0, DEL, C1, U+2028, U+2029).
bool isSafeHeaderValue(QStringView value);

enum class HeaderOutcome { Set, UnsafeName, UnknownName, UnsafeValue };

// Sets the header called name (any letter case; "Referrer" is taken for "Referer") to the value
// with its surrounding spaces dropped. Other names and unsafe values leave headers as they were.
HeaderOutcome setStreamHeader(StreamHeaders& headers, QStringView name, const QString& value);

// Whether name (any letter case) is one of the headers a stream may set.
bool isStreamHeaderName(QStringView name);

// "name=value&name=value", values percent-decoded, into headers; "name: why" for each pair left out.
void setHeaderPairs(QStringView pairs, StreamHeaders& headers, QStringList* refused);

struct AddressHeaders {
    QString address;           // what is requested, shown and exported
    StreamHeaders headers;
    QStringList refused;       // "name: why" for every part that was left out
};

// Splits the "address|User-Agent=Foo&Referer=http%3A%2F%2Fr%2F" form that players accept: the
// part after the first "|" is name=value pairs joined by "&", values percent-decoded. An address
// without "|" comes back as it is.
AddressHeaders splitAddressHeaders(const QString& written);

// The header lines to send: the stream's own, the default User-Agent when it sets none. Unsafe
// values are left out here too, whoever filled the record.
QList<std::pair<QByteArray, QByteArray>> requestHeaders(const StreamHeaders& headers);

} // namespace platform
