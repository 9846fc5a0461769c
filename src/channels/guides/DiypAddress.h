#pragma once
// The addresses of DIYP guide servers: servers that answer for one channel and one day at a time
// (`?ch=CCTV1&date=2026-12-14`), named in Chinese playlists beside or instead of XMLTV guides.
// Pure: QtCore only.

#include <QDate>
#include <QString>

namespace channels {

// A guide address written as a DIYP template: it holds `{name}` (the channel's name) and/or
// `{date}` (the day, YYYY-MM-DD). Such an address is never an XMLTV file.
bool isDiypAddress(const QString& address);

// The address that asks the server for one channel on one day. A template has its placeholders
// filled, the name percent-encoded as a query value; an address without them gets `ch=` and
// `date=` in its query, in place of any it had, beside the parameters it keeps.
QString diypRequestAddress(const QString& address, const QString& channelName, QDate day);

} // namespace channels
