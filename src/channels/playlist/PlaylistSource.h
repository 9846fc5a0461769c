#pragma once
// How a playlist becomes the loader's list of groups and channels. Where it comes from (an
// http or https address, or a file on this computer) is read by platform/SourceReader.h.

#include "channels/service/ChannelListParser.h"
#include "channels/playlist/M3uPlaylist.h"

#include <vector>

namespace channels {

// The loader's lines for these groups: a group line each, then its channels (name, stream
// address as path, tvg-id as code, logo).
std::vector<ChannelListEntry> playlistEntries(const Playlist& playlist, const std::vector<PlaylistGroup>& groups);

} // namespace channels
