#pragma once
// A playlist in whichever form it is written, told by its content: lists are served with any
// name and any Content-Type, and TXT lists are often called ".m3u" and the other way round.

#include "channels/playlist/M3uPlaylist.h"

#include <QByteArray>
#include <QUrl>

namespace channels {

// parseTxtPlaylist when the first part of bytes is a TXT list (playlistForm), else
// parsePlaylist. base is the list's own address, for its relative addresses.
Playlist readPlaylist(const QByteArray& bytes, const QUrl& base = {});

} // namespace channels
