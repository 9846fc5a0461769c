#pragma once
// The playlist channel behind each item of the channel list. The loader enters an item's channel
// as it adds the item, and the table is emptied with the list: whatever needs more of a channel
// than its row shows (the tvg-name the guide knows it by, and whatever else a playlist entry
// carries) finds it here by the item's handle, never by comparing names and addresses.

#include "channels/playlist/M3uPlaylist.h"
#include "grouplist/Types.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace channels {

class PlaylistChannels {
public:
    // Empties the table for the items about to be made of playlist's channels; without a
    // playlist (a list of the service's) it stays empty.
    void reset(std::shared_ptr<const Playlist> playlist = {});
    // The item shows channel `index` of the playlist; an index it does not have is left out.
    void add(grouplist::ItemHandle item, size_t index);
    // The channel an item shows, or nullptr for an item that shows none.
    const PlaylistChannel* find(grouplist::ItemHandle item) const;
    size_t size() const { return items_.size(); }

private:
    std::shared_ptr<const Playlist> playlist_;   // the channels themselves, never copied
    // By handle. The list hands out rising handles, so the loader's adds are appends.
    std::vector<std::pair<grouplist::ItemHandle, uint32_t>> items_;
};

} // namespace channels
