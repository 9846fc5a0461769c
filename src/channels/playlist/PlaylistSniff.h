#pragma once
// Whether bytes are a playlist at all, and in which form, told from their first part before
// anything is parsed: a picture, a program or a page of prose handed over as a playlist is
// refused rather than read as hundreds of channels of garbage. Pure, so that each form it knows
// is a row of a table.

#include <QByteArrayView>

namespace channels {

enum class PlaylistSniff {
    Playlist,          // an extended M3U (#EXTM3U, #EXTINF), a plain list of addresses, or a TXT list
    NotText,           // mostly bytes no text holds (a picture, an archive, a program)
    NoPlaylistLines,   // text, but not one line that a playlist would hold
};

enum class PlaylistForm {
    M3u,   // #EXTM3U, #EXTINF and bare addresses
    Txt,   // "分组,#genre#" and "名称,地址" (TxtPlaylist.h)
};

// How much of the start of a source sniffPlaylist and playlistForm look at.
inline constexpr qsizetype playlistSniffBytes = 64 * 1024;

// Looks at the first playlistSniffBytes of bytes, in any encoding PlaylistText.h reads.
PlaylistSniff sniffPlaylist(QByteArrayView bytes);

// The form of the first playlistSniffBytes: M3u when they hold an #EXTM3U or #EXTINF line, else
// Txt when they hold a "分组,#genre#" or "名称,地址" line, else M3u (a plain list of addresses,
// or no list at all).
PlaylistForm playlistForm(QByteArrayView bytes);

} // namespace channels
