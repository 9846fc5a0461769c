#pragma once
// What a playlist writes for one way to a channel's stream, in either form of list:
// "address", "address|User-Agent=…&Referer=…" (request headers), "address$label" (a name for the
// line, shown and never requested), and both together. Pure, QtCore only.

#include "channels/playlist/M3uPlaylist.h"

#include <QStringView>
#include <QUrl>

namespace channels {

// "scheme://" at the start of text: a letter, then letters, digits, "+", "-" or ".".
bool startsWithSchemeSlashes(QStringView text);

// Whether a line that is no directive reads as an address at all: "scheme://…", a
// scheme-relative "//host/…", or a relative path ending in a media name (".m3u8", ".ts", ".mpd",
// ".flv", ".mp4" and the like), perhaps with a query after it. Anything else in a list is a
// comment of its writer's ("=====体育=====").
bool looksLikeAddress(QStringView written);

// An address made absolute against base (the list's own address). An absolute one is taken as
// it stands; one that cannot be resolved is kept as written.
QString resolvedAddress(const QString& address, const QUrl& base);

// One written line as a channel line. The label starts at the first "$"; the "|" headers may
// stand before it ("address|UA=x$label") or after it ("address$label|UA=x"), where they count
// only when every pair names a header a stream may set, so that a label holding "|" stays a
// label. A "$" inside a header value must be written %24. A header refused (a name a stream may
// not set, a value with a control character) is left out and said under tv.channels. The
// address is empty when the line has none.
ChannelLine readChannelLine(QStringView written, const QUrl& base);

} // namespace channels
