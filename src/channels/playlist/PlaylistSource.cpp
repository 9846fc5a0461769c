/*
 * Flattens groups into one list in two passes: the first counts the lines so that the vector is
 * allocated once, the second writes them.
 */
#include "channels/playlist/PlaylistSource.h"

namespace channels {

std::vector<ChannelListEntry> playlistEntries(const Playlist& playlist, const std::vector<PlaylistGroup>& groups)
{
    std::vector<ChannelListEntry> entries;
    size_t count = groups.size();
    for (const PlaylistGroup& group : groups)
        count += group.channels.size();
    entries.reserve(count);
    for (const PlaylistGroup& group : groups) {
        entries.push_back({ChannelListEntry::Kind::Group, group.name, {}, {}, {}, -1});
        for (size_t index : group.channels) {
            // The index goes along so that an entry leads back to its channel; group lines carry
            // -1.
            const PlaylistChannel& channel = playlist.channels[index];
            entries.push_back({ChannelListEntry::Kind::Channel, channel.name, channel.address, channel.tvgId,
                               channel.logo, qsizetype(index)});
        }
    }
    return entries;
}

} // namespace channels
