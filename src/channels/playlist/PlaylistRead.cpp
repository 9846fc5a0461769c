/*
 * Looks at the bytes once for their form, then hands the whole of them to one parser.
 */
#include "channels/playlist/PlaylistRead.h"

#include "channels/playlist/PlaylistSniff.h"
#include "channels/playlist/TxtPlaylist.h"

namespace channels {

Playlist readPlaylist(const QByteArray& bytes, const QUrl& base)
{
    return playlistForm(bytes) == PlaylistForm::Txt ? parseTxtPlaylist(bytes, base) : parsePlaylist(bytes, base);
}

} // namespace channels
