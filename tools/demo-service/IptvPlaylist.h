#pragma once
// The demo IPTV playlist (extended M3U, UTF-8): every channel of iptvChannels() with its guide
// id, name, logo and group, and its live stream, all as absolute addresses under baseUrl.

#include <QByteArray>
#include <QString>

namespace demo {

QByteArray iptvPlaylist(const QString& baseUrl);

} // namespace demo
