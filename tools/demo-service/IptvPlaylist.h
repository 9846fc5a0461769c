#pragma once
// The demo IPTV playlist (extended M3U, UTF-8): every channel of iptvChannels() with its guide
// id, name, logo and group, and its live stream, all as absolute addresses under baseUrl.

#include <QByteArray>
#include <QString>

namespace demo {

QByteArray iptvPlaylist(const QString& baseUrl);

// The forms of stream real lists hold, one channel each: an endless MPEG-TS body, a stream that
// needs the channel's own request headers (#EXTVLCOPT), DASH, and AC-3 sound; in the group 测试流
// (the AC-3 one in 央视频道 as well).
QByteArray iptvStreamKindsPlaylist(const QString& baseUrl);

// The same channels as a TV-box TXT list ("分组,#genre#", then "名称,地址" lines): each group's
// first channel has three lines joined by "#", labelled with "$", its first one gone (404).
QByteArray iptvTxtPlaylist(const QString& baseUrl);

} // namespace demo
