#pragma once
// The TXT channel list, the form TV boxes and the lists made for them use:
//
//     央视频道,#genre#
//     CCTV-1,http://a/1.m3u8#http://b/1.m3u8$备用
//     CCTV-2,http://a/2.m3u8|User-Agent=Foo$高清
//
// "name,#genre#" opens a group; "name,address" adds a channel to it, its address part perhaps
// several lines joined by "#" (only where a "scheme://" follows the "#", so that a fragment of
// one address stays whole), each with its "$label" and "|" headers as PlaylistAddress.h reads
// them. Pure, QtCore only.

#include "channels/playlist/M3uPlaylist.h"

#include <QByteArray>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace channels {

// "分组,#genre#": the group's name (perhaps empty); nothing for any other line.
std::optional<QStringView> txtGroupName(QStringView line);

// "名称,地址" whose address part reads as an address.
bool isTxtChannelLine(QStringView line);

// Text as parsePlaylist takes it. Channels before the first group are under ungroupedName;
// a group named again goes on where it was. Lines that are neither form (a name without an
// address, prose, a comment) are skipped and counted in one warning under tv.channels.
Playlist parseTxtPlaylist(const QByteArray& bytes, const QUrl& base = {});

} // namespace channels
