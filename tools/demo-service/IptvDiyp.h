#pragma once
// A DIYP guide server for the demo playlist's channels (iptv/diyp/?ch=NAME&date=YYYY-MM-DD), as
// Chinese playlists name beside or instead of XMLTV guides: one channel's day at a time, as JSON
// with Beijing clock times. The same day always gives the same programmes.

#include <QByteArray>
#include <QDate>
#include <QString>

namespace demo {

// The day's programmes of the channel of that name or id; an empty "epg_data" for a channel the
// demo does not have.
QByteArray iptvDiypAnswer(const QString& channel, QDate day);

// The demo playlist with the DIYP server as its only guide.
QByteArray iptvDiypPlaylist(const QString& baseUrl);

} // namespace demo
