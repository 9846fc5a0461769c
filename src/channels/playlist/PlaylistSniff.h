#pragma once
// Whether bytes are a playlist at all, told from their first part before anything is parsed:
// a picture, a program or a page of prose handed over as a playlist is refused rather than read
// as hundreds of channels of garbage. Pure, so that each form it knows is a row of a table.

#include <QByteArrayView>

namespace channels {

enum class PlaylistSniff {
    Playlist,          // an extended M3U (#EXTM3U, #EXTINF), or a plain list of addresses
    NotText,           // mostly bytes no text holds (a picture, an archive, a program)
    NoPlaylistLines,   // text, but not one line that a playlist would hold
};

// How much of the start of a source sniffPlaylist looks at.
inline constexpr qsizetype playlistSniffBytes = 64 * 1024;

// Looks at the first playlistSniffBytes of bytes.
PlaylistSniff sniffPlaylist(QByteArrayView bytes);

} // namespace channels
