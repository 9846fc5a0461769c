/*
 * Maps list items to playlist channels through a vector of handle and index pairs kept sorted by
 * handle, so lookups are binary searches. reset must supply the playlist before add can enter
 * anything.
 */
#include "channels/playlist/PlaylistChannels.h"

#include <algorithm>
#include <limits>

namespace channels {

namespace {

bool handleBelow(const std::pair<grouplist::ItemHandle, uint32_t>& entry, grouplist::ItemHandle item)
{
    return entry.first < item;
}

} // namespace

void PlaylistChannels::reset(std::shared_ptr<const Playlist> playlist)
{
    items_.clear();
    // A list of another size is coming: the room of the last one is given back.
    items_.shrink_to_fit();
    playlist_ = std::move(playlist);
    if (playlist_)
        items_.reserve(playlist_->channels.size());
}

// A handle above the last is appended without a search; one out of order is inserted in its place,
// and one already present takes the new index.
void PlaylistChannels::add(grouplist::ItemHandle item, size_t index)
{
    if (!playlist_ || index >= playlist_->channels.size() || index > std::numeric_limits<uint32_t>::max())
        return;
    const auto entry = std::make_pair(item, uint32_t(index));
    if (items_.empty() || items_.back().first < item) {
        items_.push_back(entry);
        return;
    }
    const auto at = std::lower_bound(items_.begin(), items_.end(), item, handleBelow);
    if (at != items_.end() && at->first == item)
        *at = entry;
    else
        items_.insert(at, entry);
}

const PlaylistChannel* PlaylistChannels::find(grouplist::ItemHandle item) const
{
    const auto at = std::lower_bound(items_.begin(), items_.end(), item, handleBelow);
    if (at == items_.end() || at->first != item)
        return nullptr;
    // Entries exist only while playlist_ is set, and add checked the index. The pointer stays good
    // while that playlist is held.
    return &playlist_->channels[at->second];
}

} // namespace channels
